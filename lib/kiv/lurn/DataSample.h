#pragma once

// One audio sample of the project as a versioned data object: the project's
// parameter id of the sample and the sample-cache file holding its audio,
// registered with the data core's sample manager whenever the file is set.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/SampleInterface.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataSample : public virtual HandleAttachableInterface,
                   public virtual SampleInterface,
                   public virtual DocObjectInterface {
public:
  // Throws std::runtime_error when the file cannot be registered.
  DataSample(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent, std::int32_t cache_id,
             std::int64_t param_id);
  DataSample(const DataSample &other);
  DataSample &operator=(const DataSample &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // SampleInterface
  std::int32_t do_get_cache_id() const override;
  std::int64_t do_get_param_id() const override;
  int do_replace_file(std::int32_t cache_id) override;

private:
  int update_file_info(std::int32_t cache_id);

  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  std::int64_t _param_id;
  std::int32_t _cache_id = -1;
};

} // namespace kiv::lurn
