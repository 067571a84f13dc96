#include "kiv/lurn/LlciSeqTrack.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataSeqTrack.h"
#include "kiv/lurn/Err.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"

namespace kiv::lurn {

LlciSeqTrack::LlciSeqTrack(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                           kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _handle(handle_sptr), _trans(trans) {
  const auto &track = dynamic_cast<const DataSeqTrack &>(_handle->use_latest());
  const int nbr_refs = track.get_nbr_pat_refs();
  for (int pos = 0; pos < nbr_refs; ++pos) {
    _pat_ref_list.push_back(make_ref_client(track.get_pat_ref_id(pos)));
  }
  Tools::build_id_map(_id_map, _pat_ref_list);
}

const SeqTrackInterface &LlciSeqTrack::use_latest() const {
  return dynamic_cast<const SeqTrackInterface &>(_handle->use_latest());
}

kiv::mem::SharedPtr<LlciSeqPatRef> LlciSeqTrack::make_ref_client(std::int32_t ref_id) const {
  const auto &track = dynamic_cast<const DataSeqTrack &>(_handle->use_latest());
  const DataSeqTrack::PatRefList &list = track.use_pat_ref_list();
  return kiv::mem::SharedPtr<LlciSeqPatRef>(
      new LlciSeqPatRef(_llci_core, list.use_handle_sptr_by_pos(list.get_pos_by_id(ref_id)), _trans));
}

std::int32_t LlciSeqTrack::do_get_id() const { return use_latest().get_id(); }

std::int32_t LlciSeqTrack::do_get_device_id() const { return use_latest().get_device_id(); }

int LlciSeqTrack::do_get_nbr_pat_refs() const { return use_latest().get_nbr_pat_refs(); }

std::int32_t LlciSeqTrack::do_get_pat_ref_id(int index) const { return use_latest().get_pat_ref_id(index); }

const SeqPatRefInterface &LlciSeqTrack::do_use_pat_ref(std::int32_t id) const {
  return *_pat_ref_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

SeqPatRefInterface &LlciSeqTrack::do_use_pat_ref(std::int32_t id) {
  return *_pat_ref_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

int LlciSeqTrack::do_add_pat_ref(std::int32_t &id, std::int32_t pattern_id, double timestamp) {
  if (_llci_core.is_pat_trans_started()) {
    return Err_TRANSACTION_ONGOING;
  }
  _trans.add(*_handle);
  kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(_trans);
  auto &track = dynamic_cast<DataSeqTrack &>(_handle->use_for_mod());
  const int status = track.add_pat_ref(id, pattern_id, timestamp);
  if (status == Err_OK) {
    _pat_ref_list.push_back(make_ref_client(id));
    try {
      Tools::build_id_map(_id_map, _pat_ref_list);
    } catch (...) {
      _pat_ref_list.pop_back();
      throw;
    }
    guard.commit_fast();
  }
  return status;
}

int LlciSeqTrack::do_remove_pat_ref(std::int32_t id) {
  if (_llci_core.is_pat_trans_started()) {
    return Err_TRANSACTION_ONGOING;
  }
  _trans.add(*_handle);
  kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(_trans);
  auto &track = dynamic_cast<DataSeqTrack &>(_handle->use_for_mod());
  const int status = track.remove_pat_ref(id);
  if (status == Err_OK) {
    Tools::remove_id(_id_map, _pat_ref_list, id);
    guard.commit_fast();
  }
  return status;
}

} // namespace kiv::lurn
