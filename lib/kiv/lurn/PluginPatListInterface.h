#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

class PatternInterface;

// The patterns that belong to one plug-in.
class PluginPatListInterface : public virtual DocObjectInterface {
public:
  int add_pattern(std::int32_t &id) {
    id = IdGen::get_invalid_id();
    return do_add_pattern(id);
  }
  int remove_pattern(std::int32_t id) { return do_remove_pattern(id); }
  int get_nbr_patterns() const { return do_get_nbr_patterns(); }
  std::int32_t get_pattern_id(int index) const { return do_get_pattern_id(index); }
  const PatternInterface &use_pattern(std::int32_t id) const { return do_use_pattern(id); }
  PatternInterface &use_pattern(std::int32_t id) { return do_use_pattern(id); }

protected:
  virtual int do_add_pattern(std::int32_t &id) = 0;
  virtual int do_remove_pattern(std::int32_t id) = 0;
  virtual int do_get_nbr_patterns() const = 0;
  virtual std::int32_t do_get_pattern_id(int index) const = 0;
  virtual const PatternInterface &do_use_pattern(std::int32_t id) const = 0;
  virtual PatternInterface &do_use_pattern(std::int32_t id) = 0;
};

} // namespace kiv::lurn
