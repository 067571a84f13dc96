#pragma once

// One track of the engine sequence as a versioned data object: the plug-in
// it plays and the handles of its pattern references. Adding and removing
// references is told to the data core in the same commit and refused while
// a pattern transaction is open.

#include "kiv/lurn/DataSeqPatRef.h"
#include "kiv/lurn/HandleAttachableInterface.h"
#include "kiv/lurn/ListSubObj.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class DataSeqTrack : public virtual HandleAttachableInterface,
                     public virtual SeqTrackInterface,
                     public virtual DocObjectInterface {
public:
  using PatRefList = ListSubObj<SeqPatRefInterface>;

  DataSeqTrack(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent, std::int32_t device_id);
  DataSeqTrack(const DataSeqTrack &other);
  DataSeqTrack &operator=(const DataSeqTrack &) = delete;

  ObjectHandle *get_parent_ptr() const { return _parent_ptr; }
  const PatRefList &use_pat_ref_list() const { return _pat_ref_list; }
  DataSeqPatRef *use_pat_ref_if_existing(std::int32_t id) const;
  bool is_empty() const { return _pat_ref_list.get_nbr_elt() == 0; }
  // The document holds that pattern for the track's plug-in (latest versions).
  bool is_pattern_existing(std::int32_t pat_id) const;

protected:
  // HandleAttachableInterface
  HandleAttachableInterface *do_clone() const override;
  ObjectHandle *do_get_handle() const override;
  void do_commit_fast() override;

  // DocObjectInterface
  std::int32_t do_get_id() const override;

  // SeqTrackInterface
  std::int32_t do_get_device_id() const override;
  int do_add_pat_ref(std::int32_t &id, std::int32_t pattern_id, double timestamp) override;
  int do_remove_pat_ref(std::int32_t id) override;
  int do_get_nbr_pat_refs() const override;
  std::int32_t do_get_pat_ref_id(int index) const override;
  const SeqPatRefInterface &do_use_pat_ref(std::int32_t id) const override;
  SeqPatRefInterface &do_use_pat_ref(std::int32_t id) override;

private:
  const std::int32_t _id;
  ObjectHandle &_hnd;
  const std::int32_t _device_id;
  DataCoreDocInterface &_data_core;
  ObjectHandle *_parent_ptr;
  PatRefList _pat_ref_list;
};

} // namespace kiv::lurn
