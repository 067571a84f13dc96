#pragma once

// The engine sample list as a versioned data object: its samples' handles,
// one sample per parameter id. A new sample registers its file with the
// data core's sample manager; a removed one leaves its file registered.

#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/SampleInterface.h"
#include "kiv/lurn/SampleListInterface.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataSampleList : public virtual HandleAttachableInterface,
                       public virtual SampleListInterface,
                       public virtual DocObjectInterface {
public:
  using SampleList = ListSubObj<SampleInterface>;

  DataSampleList(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent);
  DataSampleList(const DataSampleList &other);
  DataSampleList &operator=(const DataSampleList &) = delete;

  DataCoreDocInterface &use_data_core() const { return _data_core; }
  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  // The samples' handles, shared by every version; written on the working version.
  const SampleList &use_sample_list() const { return _sample_list; }
  SampleList &use_sample_list() { return _sample_list; }
  SampleInterface *use_sample_if_existing(std::int32_t id) const { return _sample_list.use_elt_by_id_if_existing(id); }
  bool is_sample_existing_from_param_id(std::int64_t param_id) const;

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // SampleListInterface
  int do_add_sample(std::int32_t &id, std::int32_t cache_id, std::int64_t param_id) override;
  int do_remove_sample(std::int32_t id) override;
  int do_get_nbr_samples() const override;
  std::int32_t do_get_sample_id(int index) const override;
  const SampleInterface &do_use_sample(std::int32_t id) const override;
  SampleInterface &do_use_sample(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  SampleList _sample_list;
};

} // namespace kiv::lurn
