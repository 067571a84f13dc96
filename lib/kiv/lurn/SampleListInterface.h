#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/SampleInterface.h"

#include <cstdint>

namespace kiv::lurn {

// The audio samples that patterns may play.
class SampleListInterface : public virtual DocObjectInterface {
public:
  int add_sample(std::int32_t &id, std::int32_t cache_id, std::int64_t param_id) {
    id = IdGen::get_invalid_id();
    return do_add_sample(id, cache_id, param_id);
  }
  int remove_sample(std::int32_t id) { return do_remove_sample(id); }
  int get_nbr_samples() const { return do_get_nbr_samples(); }
  std::int32_t get_sample_id(int index) const { return do_get_sample_id(index); }
  const SampleInterface &use_sample(std::int32_t id) const { return do_use_sample(id); }
  SampleInterface &use_sample(std::int32_t id) { return do_use_sample(id); }

protected:
  virtual int do_add_sample(std::int32_t &id, std::int32_t cache_id, std::int64_t param_id) = 0;
  virtual int do_remove_sample(std::int32_t id) = 0;
  virtual int do_get_nbr_samples() const = 0;
  virtual std::int32_t do_get_sample_id(int index) const = 0;
  virtual const SampleInterface &do_use_sample(std::int32_t id) const = 0;
  virtual SampleInterface &do_use_sample(std::int32_t id) = 0;
};

} // namespace kiv::lurn
