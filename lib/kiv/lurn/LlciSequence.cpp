#include "kiv/lurn/LlciSequence.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataSequence.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciWrite.h"

namespace kiv::lurn {

LlciSequence::LlciSequence(DataCoreDocInterface &data_core, const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr,
                           kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _handle(handle_sptr), _trans(trans) {
  const SequenceInterface &seq = use_latest();
  for (int pos = 0; pos < seq.get_nbr_tracks(); ++pos) {
    _track_list.push_back(make_track_client(seq.get_track_id(pos)));
  }
  Tools::build_id_map(_id_map, _track_list);
}

const SequenceInterface &LlciSequence::use_latest() const {
  return dynamic_cast<const SequenceInterface &>(_handle->use_latest());
}

kiv::mem::SharedPtr<LlciSeqTrack> LlciSequence::make_track_client(std::int32_t track_id) const {
  const DataSequence::TrackList &tracks = dynamic_cast<const DataSequence &>(_handle->use_latest()).use_track_list();
  return kiv::mem::SharedPtr<LlciSeqTrack>(
      new LlciSeqTrack(_llci_core, tracks.use_handle_sptr_by_pos(tracks.get_pos_by_id(track_id)), _trans));
}

std::int32_t LlciSequence::do_get_id() const { return use_latest().get_id(); }

// The client list follows only a committed change.
int LlciSequence::do_add_track(std::int32_t &id, std::int32_t device_id) {
  const int status = LlciWrite::write_outside_pattern<DataSequence>(
      _llci_core, *_handle, _trans, [&](DataSequence &seq) { return seq.add_track(id, device_id); });
  if (status == Err_OK) {
    _track_list.push_back(make_track_client(id));
    try {
      Tools::build_id_map(_id_map, _track_list);
    } catch (...) {
      _track_list.pop_back();
      throw;
    }
  }
  return status;
}

int LlciSequence::do_remove_track(std::int32_t id) {
  const int status = LlciWrite::write_outside_pattern<DataSequence>(
      _llci_core, *_handle, _trans, [&](DataSequence &seq) { return seq.remove_track(id); });
  if (status == Err_OK) {
    Tools::remove_id(_id_map, _track_list, id);
  }
  return status;
}

int LlciSequence::do_get_nbr_tracks() const { return use_latest().get_nbr_tracks(); }

std::int32_t LlciSequence::do_get_track_id(int index) const { return use_latest().get_track_id(index); }

const SeqTrackInterface &LlciSequence::do_use_track(std::int32_t id) const {
  return *_track_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

SeqTrackInterface &LlciSequence::do_use_track(std::int32_t id) {
  return *_track_list[static_cast<std::size_t>(Tools::get_pos(_id_map, id))];
}

int LlciSequence::do_set_track_order(const std::vector<std::int32_t> &track_id_list) {
  return LlciWrite::write_outside_pattern<DataSequence>(
      _llci_core, *_handle, _trans, [&](DataSequence &seq) { return seq.set_track_order(track_id_list); });
}

int LlciSequence::do_get_track_order(std::vector<std::int32_t> &track_id_list) const {
  return use_latest().get_track_order(track_id_list);
}

int LlciSequence::do_set_tempo_list(const TempoList &tempo_list) {
  return LlciWrite::write_outside_pattern<DataSequence>(
      _llci_core, *_handle, _trans, [&](DataSequence &seq) { return seq.set_tempo_list(tempo_list); });
}

const TempoList &LlciSequence::do_get_tempo_list() const { return use_latest().get_tempo_list(); }

// The public operation has checked the list.
int LlciSequence::do_set_time_sig_list(const TimeSigList &time_sig_list) {
  return LlciWrite::write_outside_pattern<DataSequence>(
      _llci_core, *_handle, _trans, [&](DataSequence &seq) { return seq.set_time_sig_list(time_sig_list); });
}

const TimeSigList &LlciSequence::do_get_time_sig_list() const { return use_latest().get_time_sig_list(); }

} // namespace kiv::lurn
