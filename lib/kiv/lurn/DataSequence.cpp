#include "kiv/lurn/DataSequence.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/DataSeqTrack.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/mem/TransactionGuard.h"
#include "kiv/mem/trans/TransactionMultiple.h"
#include "kiv/odbg/Log.h"

#include <cmath>
#include <exception>
#include <memory>
#include <set>

namespace kiv::lurn {

DataSequence::DataSequence(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent) {}

// Children are shared, not copied.
DataSequence::DataSequence(const DataSequence &other)
    : HandleAttachableInterface(), DocObjectInterface(), SequenceInterface(), _id(other._id), _hnd(other._hnd),
      _data_core(other._data_core), _parent_ptr(other._parent_ptr), _track_list(other._track_list),
      _tempo_list(other._tempo_list), _time_sig_list(other._time_sig_list),
      _track_order_map(other._track_order_map) {}

HandleAttachableInterface *DataSequence::do_clone() const { return new DataSequence(*this); }

ObjectHandle *DataSequence::do_get_handle() const { return &_hnd; }

void DataSequence::do_commit_fast() { _track_list.commit_fast(); }

std::int32_t DataSequence::do_get_id() const { return _id; }

namespace {

using Guard = kiv::mem::TransactionGuard<kiv::mem::TransactionMultiple>;

// What the time map would skip when it builds: the engine's copy must equal
// what plays.
bool is_tempo_list_playable(const TempoList &tempo_list) {
  for (int i = 0; i < tempo_list.get_nbr_tempos(); ++i) {
    const double tempo = tempo_list.use_tempo(i).get_tempo();
    if (!std::isfinite(tempo) || tempo <= 0.0) {
      return false;
    }
  }
  return true;
}

bool is_time_sig_list_playable(const TimeSigList &time_sig_list) {
  for (int i = 0; i < time_sig_list.get_nbr_timesig(); ++i) {
    const TimeSig &sig = time_sig_list.use_timesig(i);
    if (sig.get_numer() < 1 || sig.get_denom() < 1) {
      return false;
    }
  }
  return true;
}

} // namespace

bool DataSequence::is_plugin_existing(std::int32_t plug_id) const {
  const auto &doc = dynamic_cast<const DataDocument &>(_data_core.use_doc_handle().use_latest());
  return DocToolboxPriv::is_plugin_existing(doc, plug_id, true);
}

int DataSequence::do_add_track(std::int32_t &id, std::int32_t device_id) {
  if (!is_plugin_existing(device_id)) {
    return Err_INVALID_PLUGIN_ID;
  }
  try {
    TrackList::HandleSPtr hnd_sptr(new ObjectHandle);
    auto track_uptr = std::make_unique<DataSeqTrack>(*hnd_sptr, _data_core, _hnd, device_id);
    const std::int32_t track_id = track_uptr->get_id();
    hnd_sptr->attach(*track_uptr.release());
    TrackOrderMap order_map(_track_order_map);
    order_map[track_id] = static_cast<int>(order_map.size());

    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    Guard guard(trans);
    const int ret = _track_list.add_elt_check(hnd_sptr);
    if (ret != Err_OK) {
      return ret;
    }
    _track_order_map.swap(order_map);
    _data_core.seq_add_track(track_id, device_id);
    _data_core.seq_order_track();
    guard.commit_fast();
    id = track_id;
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_track(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataSequence::do_remove_track(std::int32_t id) {
  const long pos = _track_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  const SeqTrackInterface &track = _track_list.use_elt_by_pos(pos);
  if (track.get_nbr_pat_refs() > 0) {
    return Err_NON_EMPTY_ELEMENT;
  }
  const auto it = _track_order_map.find(id);
  if (it == _track_order_map.end()) {
    KIV_LOG_ERR("do_remove_track(): Track %1% missing from the order map.", id);
    return Err_CORRUPTED_DATA;
  }
  const std::int32_t plug_id = track.get_device_id();
  try {
    const int removed_pos = it->second;
    TrackOrderMap order_map;
    for (const auto &[track_id, order_pos] : _track_order_map) {
      if (track_id != id) {
        order_map[track_id] = order_pos > removed_pos ? order_pos - 1 : order_pos;
      }
    }
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    Guard guard(trans);
    _track_list.remove_elt_by_pos(pos);
    _track_order_map.swap(order_map);
    _data_core.seq_remove_track(id, plug_id);
    _data_core.seq_order_track();
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_track(): Exception, track id %1%.", id);
    return Err_EXCEPTION;
  }
}

int DataSequence::do_get_nbr_tracks() const { return static_cast<int>(_track_list.get_nbr_elt()); }

std::int32_t DataSequence::do_get_track_id(int index) const { return _track_list.get_id_at(index); }

const SeqTrackInterface &DataSequence::do_use_track(std::int32_t id) const { return _track_list.use_elt_by_id(id); }

SeqTrackInterface &DataSequence::do_use_track(std::int32_t id) { return _track_list.use_elt_by_id(id); }

int DataSequence::do_set_track_order(const std::vector<std::int32_t> &track_id_list) {
  const long nbr_tracks = _track_list.get_nbr_elt();
  if (static_cast<long>(track_id_list.size()) != nbr_tracks) {
    KIV_LOG_ERR("do_set_track_order(): Expected %1% elements, found %2% of them.", nbr_tracks,
                static_cast<long>(track_id_list.size()));
    return Err_WRONG_NBR_TRACKS;
  }
  for (const std::int32_t track_id : track_id_list) {
    if (_track_list.get_pos_by_id(track_id) < 0) {
      KIV_LOG_ERR("do_set_track_order(): %1% does not identifies a track.", track_id);
      return Err_WRONG_TRACK_ID;
    }
  }
  if (std::set<std::int32_t>(track_id_list.begin(), track_id_list.end()).size() != track_id_list.size()) {
    KIV_LOG_ERR("do_set_track_order(): At least one track identifier appears more than once.");
    return Err_DUPLICATED_TRACK_ID;
  }
  try {
    TrackOrderMap order_map;
    for (std::size_t order_pos = 0; order_pos < track_id_list.size(); ++order_pos) {
      order_map[track_id_list[order_pos]] = static_cast<int>(order_pos);
    }
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    Guard guard(trans);
    _track_order_map.swap(order_map);
    _data_core.seq_order_track();
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_track_order(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataSequence::do_get_track_order(std::vector<std::int32_t> &track_id_list) const {
  try {
    track_id_list.assign(static_cast<std::size_t>(_track_list.get_nbr_elt()), IdGen::get_invalid_id());
    for (const auto &[track_id, order_pos] : _track_order_map) {
      track_id_list.at(static_cast<std::size_t>(order_pos)) = track_id;
    }
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_get_track_order(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataSequence::do_set_tempo_list(const TempoList &tempo_list) {
  if (tempo_list.get_nbr_tempos() == 0) {
    return Err_EMPTY_TEMPO_LIST;
  }
  if (!is_tempo_list_playable(tempo_list)) {
    return Err_VALUE_OUT_OF_RANGE;
  }
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    Guard guard(trans);
    _tempo_list = tempo_list;
    _data_core.seq_update_tempos();
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_tempo_list(): Exception.");
    return Err_EXCEPTION;
  }
}

const TempoList &DataSequence::do_get_tempo_list() const { return _tempo_list; }

int DataSequence::do_set_time_sig_list(const TimeSigList &time_sig_list) {
  if (time_sig_list.get_nbr_timesig() == 0) {
    return Err_EMPTY_TIMESIG_LIST;
  }
  if (!is_time_sig_list_playable(time_sig_list)) {
    return Err_VALUE_OUT_OF_RANGE;
  }
  try {
    kiv::mem::TransactionMultiple &trans = _data_core.use_transaction();
    trans.add(_data_core);
    Guard guard(trans);
    _time_sig_list = time_sig_list;
    _data_core.seq_update_timesig();
    guard.commit_fast();
    return Err_OK;
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_time_sig_list(): Exception.");
    return Err_EXCEPTION;
  }
}

const TimeSigList &DataSequence::do_get_time_sig_list() const { return _time_sig_list; }

} // namespace kiv::lurn
