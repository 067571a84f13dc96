#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

// One audio sample that patterns may play: its sample-cache file and the
// identifier plug-ins name it by.
class SampleInterface : public virtual DocObjectInterface {
public:
  std::int32_t get_cache_id() const { return do_get_cache_id(); }
  std::int64_t get_param_id() const { return do_get_param_id(); }
  int replace_file(std::int32_t cache_id) { return do_replace_file(cache_id); }

protected:
  virtual std::int32_t do_get_cache_id() const = 0;
  virtual std::int64_t do_get_param_id() const = 0;
  virtual int do_replace_file(std::int32_t cache_id) = 0;
};

} // namespace kiv::lurn
