#include "kiv/lurn/LlciEvtNote.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataEvtNote.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/LlciWrite.h"


namespace kiv::lurn {

LlciEvtNote::LlciEvtNote(DataCoreDocInterface &data_core, std::int32_t pat_id,
                         const kiv::mem::SharedPtr<ObjectHandle> &handle_sptr, kiv::mem::TransactionMultiple &trans)
    : _llci_core(data_core), _pat_id(pat_id), _handle(handle_sptr), _trans(trans),
      _tracks(data_core, pat_id, dynamic_cast<const DataEvtNote &>(handle_sptr->use_latest()).use_param_list(), trans) {}

const EvtNoteInterface &LlciEvtNote::use_latest() const {
  return dynamic_cast<const EvtNoteInterface &>(_handle->use_latest());
}

std::int32_t LlciEvtNote::do_get_id() const { return use_latest().get_id(); }

double LlciEvtNote::do_get_note_on_ts() const { return use_latest().get_note_on_ts(); }

double LlciEvtNote::do_get_duration() const { return use_latest().get_duration(); }

double LlciEvtNote::do_get_note_off_rel_ts() const { return use_latest().get_note_off_rel_ts(); }

int LlciEvtNote::do_set_basic_events(double note_on_ts, double duration, double note_off_rel_ts) {
  return LlciWrite::write_in_pattern<DataEvtNote>(_llci_core, _pat_id, *_handle, _trans, [&](DataEvtNote &note) {
    return note.set_basic_events(note_on_ts, duration, note_off_rel_ts);
  });
}

int LlciEvtNote::do_add_evt_track_param(std::int32_t &id, int param_index) {
  _tracks.release_kept_if_idle();
  return LlciWrite::write_in_pattern<DataEvtNote>(_llci_core, _pat_id, *_handle, _trans, [&](DataEvtNote &note) {
    return note.add_evt_track_param(id, param_index);
  }, [&](kiv::mem::TransactionMultiple &) {
    _tracks.add(dynamic_cast<const DataEvtNote &>(_handle->use_latest()).use_param_list(), id);
    return true;
  });
}

int LlciEvtNote::do_remove_evt_track_param(std::int32_t id) {
  _tracks.release_kept_if_idle();
  return LlciWrite::write_in_pattern<DataEvtNote>(_llci_core, _pat_id, *_handle, _trans,
                                                  [&](DataEvtNote &note) { return note.remove_evt_track_param(id); },
      [&](kiv::mem::TransactionMultiple &) {
        _tracks.remove(id);
        return true;
      });
}

int LlciEvtNote::do_get_nbr_evt_track_param() const { return use_latest().get_nbr_evt_track_param(); }

std::int32_t LlciEvtNote::do_get_evt_track_param_id(int index) const {
  return use_latest().get_evt_track_param_id(index);
}

const EvtTrackParamInterface &LlciEvtNote::do_use_evt_track_param(std::int32_t id) const { return _tracks.use(id); }

EvtTrackParamInterface &LlciEvtNote::do_use_evt_track_param(std::int32_t id) { return _tracks.use(id); }

} // namespace kiv::lurn
