#include "kiv/lurn/DataEvtNote.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/DataEvtTrackParam.h"
#include "kiv/lurn/DataPatWrite.h"
#include "kiv/lurn/Err.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/ParamScope.h"

#include <cmath>
#include <exception>

namespace kiv::lurn {

DataEvtNote::DataEvtNote(ObjectHandle &hnd, DataCoreDocInterface &data_core, ObjectHandle &parent, double note_on_ts,
                         double duration)
    : _id(IdGen::use_instance().get_id()), _hnd(hnd), _data_core(data_core), _parent_ptr(&parent),
      _note_on_ts(note_on_ts), _duration(duration), _note_off_rel_ts(duration) {}

// Children are shared, not copied.
DataEvtNote::DataEvtNote(const DataEvtNote &other)
    : HandleAttachableInterface(), DocObjectInterface(), EvtTrackParamListInterface(), EvtNoteInterface(),
      _id(other._id), _hnd(other._hnd), _data_core(other._data_core), _parent_ptr(other._parent_ptr),
      _param_list(other._param_list), _note_on_ts(other._note_on_ts), _duration(other._duration),
      _note_off_rel_ts(other._note_off_rel_ts) {}

HandleAttachableInterface *DataEvtNote::do_clone() const { return new DataEvtNote(*this); }

ObjectHandle *DataEvtNote::do_get_handle() const { return &_hnd; }

void DataEvtNote::do_commit_fast() { _param_list.commit_fast(); }

std::int32_t DataEvtNote::do_get_id() const { return _id; }

const DataEvtTrackNote &DataEvtNote::use_track_note() const {
  return dynamic_cast<const DataEvtTrackNote &>(_parent_ptr->use_latest());
}

bool DataEvtNote::is_valid(double note_on_ts, double duration, double note_off_rel_ts) {
  return std::isfinite(note_on_ts) && std::isfinite(duration) && std::isfinite(note_off_rel_ts) && duration >= 0.0 &&
         note_off_rel_ts >= 0.0 && note_off_rel_ts <= duration;
}

bool DataEvtNote::is_in_pattern(double note_on_ts, double duration, double pat_duration) {
  return note_on_ts >= -1.0 && note_on_ts + duration <= pat_duration + 1.0;
}

double DataEvtNote::do_get_note_on_ts() const { return _note_on_ts; }

double DataEvtNote::do_get_duration() const { return _duration; }

double DataEvtNote::do_get_note_off_rel_ts() const { return _note_off_rel_ts; }

int DataEvtNote::do_set_basic_events(double note_on_ts, double duration, double note_off_rel_ts) {
  try {
    // A note-off outside the note would end it before it starts.
    if (!is_valid(note_on_ts, duration, note_off_rel_ts)) {
      return Err_VALUE_OUT_OF_RANGE;
    }
    const DataEvtTrackNote &track = use_track_note();
    if (!is_in_pattern(note_on_ts, duration, track.get_pattern_duration())) {
      return Err_NOTE_OUT_OF_PATTERN;
    }
    const long nbr_tracks = _param_list.get_nbr_elt();
    for (long pos = 0; pos < nbr_tracks; ++pos) {
      const ParamCurve &curve = _param_list.use_elt_by_pos(pos).get_curve();
      const int nbr_points = curve.get_nbr_points();
      if (nbr_points > 0 &&
          (curve.get_point(0).get_timestamp() < 0.0 || curve.get_point(nbr_points - 1).get_timestamp() > duration)) {
        return Err_CURVE_OUT_OF_NOTE;
      }
    }
    return DataPatWrite::run(
        _data_core,
        [&] {
          _note_on_ts = note_on_ts;
          _duration = duration;
          _note_off_rel_ts = note_off_rel_ts;
          return Err_OK;
        },
        [&] { _data_core.seq_update_note(track.get_plug_id(), track.get_pat_id(), _id); });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_set_basic_events(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataEvtNote::do_add_evt_track_param(std::int32_t &id, int param_index) {
  try {
    const DataEvtTrackNote &track = use_track_note();
    return DataEvtTrackParam::add_to_list(_param_list, _data_core, _hnd, kiv::smev::ParamScope_DATA_NOTE_IN, _id,
                                          param_index, track.get_plug_id(), track.get_pat_id(), id);
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_add_evt_track_param(): Exception.");
    id = IdGen::get_invalid_id();
    return Err_EXCEPTION;
  }
}

int DataEvtNote::do_remove_evt_track_param(std::int32_t id) {
  const long pos = _param_list.get_pos_by_id(id);
  if (pos < 0) {
    return Err_UNKNOWN_ID;
  }
  try {
    const int index = _param_list.use_elt_by_pos(pos).get_param_index();
    const DataEvtTrackNote &track = use_track_note();
    return DataPatWrite::run(
        _data_core,
        [&] {
          _param_list.remove_elt_by_pos(pos);
          return Err_OK;
        },
        [&] {
          _data_core.seq_remove_param(track.get_plug_id(), track.get_pat_id(), kiv::smev::ParamScope_DATA_NOTE_IN,
                                      _id, index);
        });
  } catch (const std::exception &) {
    KIV_LOG_ERR("do_remove_evt_track_param(): Exception.");
    return Err_EXCEPTION;
  }
}

int DataEvtNote::do_get_nbr_evt_track_param() const { return static_cast<int>(_param_list.get_nbr_elt()); }

std::int32_t DataEvtNote::do_get_evt_track_param_id(int index) const { return _param_list.get_id_at(index); }

const EvtTrackParamInterface &DataEvtNote::do_use_evt_track_param(std::int32_t id) const {
  return _param_list.use_elt_by_id(id);
}

EvtTrackParamInterface &DataEvtNote::do_use_evt_track_param(std::int32_t id) { return _param_list.use_elt_by_id(id); }

} // namespace kiv::lurn
