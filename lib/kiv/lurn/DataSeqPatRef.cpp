#include "kiv/lurn/DataSeqPatRef.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

#include <cmath>
#include <exception>

namespace kiv::lurn {

DataSeqPatRef::DataSeqPatRef(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent,
                             std::int32_t plug_id, std::int32_t trk_id, std::int32_t pat_id, double timestamp)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _pat_ref_id(pat_id), _trk_id(trk_id), _plug_id(plug_id),
      _data_core(data_core), _parent_ptr(&parent), _timestamp(timestamp) {}

DataSeqPatRef::DataSeqPatRef(const DataSeqPatRef &other)
    : HandleAttachableInterface(), DocObjectInterface(), SeqPatRefInterface(), _id(other._id), _hnd(other._hnd),
      _pat_ref_id(other._pat_ref_id), _trk_id(other._trk_id), _plug_id(other._plug_id),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _timestamp(other._timestamp),
      _win_ts_start(other._win_ts_start), _win_ts_end(other._win_ts_end), _win_ts_flag(other._win_ts_flag) {}

HandleAttachableInterface *DataSeqPatRef::do_clone() const { return new DataSeqPatRef(*this); }

ObjectHandle *DataSeqPatRef::do_get_handle() const { return &_hnd; }

void DataSeqPatRef::do_commit_fast() {}

std::int32_t DataSeqPatRef::do_get_id() const { return _id; }

std::int32_t DataSeqPatRef::do_get_pat_ref_id() const { return _pat_ref_id; }

double DataSeqPatRef::do_get_timestamp() const { return _timestamp; }

bool DataSeqPatRef::do_is_time_window_active() const { return _win_ts_flag; }

double DataSeqPatRef::do_get_time_window_start() const { return _win_ts_start; }

double DataSeqPatRef::do_get_time_window_end() const { return _win_ts_end; }

int DataSeqPatRef::do_set_timestamp(double timestamp) {
  // A position the time map cannot reach would be refused by the sequencer
  // at every block.
  if (!std::isfinite(timestamp) || std::fabs(timestamp) > MAX_TIMESTAMP) {
    return Err_VALUE_OUT_OF_RANGE;
  }
  if (_data_core.is_pat_trans_started()) {
    KIV_LOG_ERR("do_set_timestamp(): pattern transaction on going.");
    return Err_TRANSACTION_ONGOING;
  }
  _timestamp = timestamp;
  return signal_modification();
}

int DataSeqPatRef::do_set_time_window(bool active_flag, double win_beg, double win_end) {
  if (active_flag && !(std::isfinite(win_beg) && std::isfinite(win_end) && 0.0 <= win_beg && win_beg < win_end)) {
    return Err_PAT_REF_TIME_WINDOW;
  }
  if (_data_core.is_pat_trans_started()) {
    KIV_LOG_ERR("do_set_time_window(): pattern transaction on going.");
    return Err_TRANSACTION_ONGOING;
  }
  _win_ts_flag = active_flag;
  _win_ts_start = active_flag ? win_beg : 0.0;
  _win_ts_end = active_flag ? win_end : 0.0;
  return signal_modification();
}

int DataSeqPatRef::signal_modification() {
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple> guard(trans);
    _data_core.seq_update_pat_ref(_plug_id, _trk_id, _id);
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("signal_modification(): Exception.");
    return Err_EXCEPTION;
  }
}

} // namespace kiv::lurn
