#include "kiv/lurn/DataSeqTrack.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

#include <cmath>
#include <exception>
#include <memory>

namespace kiv::lurn {

DataSeqTrack::DataSeqTrack(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                           std::int32_t device_id)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _device_id(device_id), _data_core(data_core),
      _parent_ptr(&parent) {}

// Children are shared, not copied.
DataSeqTrack::DataSeqTrack(const DataSeqTrack &other)
    : HandleAttachableInterface(), DocObjectInterface(), SeqTrackInterface(), _id(other._id), _hnd(other._hnd),
      _device_id(other._device_id), _data_core(other._data_core), _parent_ptr(other._parent_ptr),
      _pat_ref_list(other._pat_ref_list) {}

HandleAttachableInterface *DataSeqTrack::do_clone() const { return new DataSeqTrack(*this); }

ObjectHandle *DataSeqTrack::do_get_handle() const { return &_hnd; }

void DataSeqTrack::do_commit_fast() { _pat_ref_list.commit_fast(); }

std::int32_t DataSeqTrack::do_get_id() const { return _id; }

std::int32_t DataSeqTrack::do_get_device_id() const { return _device_id; }

int DataSeqTrack::do_get_nbr_pat_refs() const { return static_cast<int>(_pat_ref_list.get_nbr_elt()); }

std::int32_t DataSeqTrack::do_get_pat_ref_id(int index) const { return _pat_ref_list.get_id_at(index); }

const SeqPatRefInterface &DataSeqTrack::do_use_pat_ref(std::int32_t id) const {
  return _pat_ref_list.use_elt_by_id(id);
}

SeqPatRefInterface &DataSeqTrack::do_use_pat_ref(std::int32_t id) { return _pat_ref_list.use_elt_by_id(id); }

DataSeqPatRef *DataSeqTrack::use_pat_ref_if_existing(std::int32_t id) const {
  return dynamic_cast<DataSeqPatRef *>(_pat_ref_list.use_elt_by_id_if_existing(id));
}

bool DataSeqTrack::is_pattern_existing(std::int32_t pat_id) const {
  const auto &doc = dynamic_cast<const DataDocument &>(_data_core.use_doc_handle().use_latest());
  return DocToolboxPriv::is_plugin_existing(doc, _device_id, true) &&
         DocToolboxPriv::is_pattern_existing_for_plugin(doc, _device_id, pat_id, true);
}

int DataSeqTrack::do_add_pat_ref(std::int32_t &id, std::int32_t pattern_id, double timestamp) {
  if (!is_pattern_existing(pattern_id)) {
    KIV_LOG_ERR("do_add_pat_ref(): invalid pattern %1%", pattern_id);
    return Err_INVALID_PATTERN_ID;
  }
  if (_data_core.is_pat_trans_started()) {
    KIV_LOG_ERR("do_add_pat_ref(): pattern transaction on going.");
    return Err_TRANSACTION_ONGOING;
  }
  // The same bound as a moved reference's.
  if (!std::isfinite(timestamp) || std::fabs(timestamp) > DataSeqPatRef::MAX_TIMESTAMP) {
    return Err_VALUE_OUT_OF_RANGE;
  }
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    PatRefList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto ref_uptr =
        std::make_unique<DataSeqPatRef>(*hnd_sptr, _data_core, _hnd, _device_id, _id, pattern_id, timestamp);
    const std::int32_t ref_id = ref_uptr->get_id();
    hnd_sptr->attach(*ref_uptr.release());
    const int ret = _pat_ref_list.add_elt_check(hnd_sptr);
    if (ret != Err_OK) {
      return ret;
    }
    _data_core.seq_add_pat_ref(_device_id, _id, ref_id);
    guard.commit_fast();
    id = ref_id;
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_pat_ref(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataSeqTrack::do_remove_pat_ref(std::int32_t id) {
  const long pos = _pat_ref_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  if (_data_core.is_pat_trans_started()) {
    KIV_LOG_ERR("do_remove_pat_ref(): pattern transaction on going.");
    return Err_TRANSACTION_ONGOING;
  }
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    _pat_ref_list.remove_elt_by_pos(pos);
    _data_core.seq_remove_pat_ref(_device_id, _id, id);
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_pat_ref(): Exception.");
    return Err_EXCEPTION;
  }
}

} // namespace kiv::lurn
