#include "kiv/lurn/LlciSeqPatRef.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataSeqPatRef.h"
#include "kiv/lurn/LlciWrite.h"

namespace kiv::lurn {

LlciSeqPatRef::LlciSeqPatRef(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                             kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _handle(handle_sptr), _trans(trans) {}

const SeqPatRefInterface &LlciSeqPatRef::use_latest() const {
  return dynamic_cast<const SeqPatRefInterface &>(_handle->use_latest());
}

std::int32_t LlciSeqPatRef::do_get_id() const { return use_latest().get_id(); }

std::int32_t LlciSeqPatRef::do_get_pat_ref_id() const { return use_latest().get_pat_ref_id(); }

double LlciSeqPatRef::do_get_timestamp() const { return use_latest().get_timestamp(); }

bool LlciSeqPatRef::do_is_time_window_active() const { return use_latest().is_time_window_active(); }

double LlciSeqPatRef::do_get_time_window_start() const { return use_latest().get_time_window_start(); }

double LlciSeqPatRef::do_get_time_window_end() const { return use_latest().get_time_window_end(); }

int LlciSeqPatRef::do_set_timestamp(double timestamp) {
  return LlciWrite::write_outside_pattern<DataSeqPatRef>(
      _llci_core, *_handle, _trans, [timestamp](DataSeqPatRef &ref) { return ref.set_timestamp(timestamp); });
}

int LlciSeqPatRef::do_set_time_window(bool active_flag, double win_beg, double win_end) {
  return LlciWrite::write_outside_pattern<DataSeqPatRef>(
      _llci_core, *_handle, _trans,
      [=](DataSeqPatRef &ref) { return ref.set_time_window(active_flag, win_beg, win_end); });
}

} // namespace kiv::lurn
