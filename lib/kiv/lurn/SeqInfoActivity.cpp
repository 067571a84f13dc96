#include "kiv/lurn/SeqInfoActivity.h"

#include "kiv/lurn/DataEvtTrackNote.h"
#include "kiv/lurn/DocToolboxPriv.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/ParamListEnumerator.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/SeqInfoActivityBound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv::lurn {

namespace {

const EvtTrackNoteInterface &use_latest_track(const PatternInterface &pat) {
  return HandleNav<EvtTrackNoteInterface>::use_latest(pat.use_evt_track_note());
}

const EvtNoteInterface &use_latest_note(const EvtTrackNoteInterface &track, int pos) {
  return HandleNav<EvtNoteInterface>::use_latest(track.use_note(track.get_note_id(pos)));
}

} // namespace

int SeqInfoActivity::get_note_track_element(const EvtTrackNoteInterface &track) {
  const auto *data_ptr = dynamic_cast<const DataEvtTrackNote *>(&track);
  return data_ptr != nullptr ? data_ptr->get_element() : 0;
}

void SeqInfoActivity::cache_pattern_data(const DataDocument &doc, const PatternInterface &pat) {
  _note_list.clear_periods();
  _note_on_ts_map.clear();
  if (pat.has_evt_track_note()) {
    cache_note_info(use_latest_track(pat));
  }
  cache_param_info(doc, pat);
  find_pattern_bounds(pat);
  make_ordered_event_list(pat);
  _swing_flag = false;
}

void SeqInfoActivity::cache_note_info(const EvtTrackNoteInterface &track) {
  std::vector<SeqInfoActivityNoteBound> bound_list;
  const int nbr_notes = track.get_nbr_notes();
  bound_list.reserve(static_cast<std::size_t>(nbr_notes) * 3);
  for (int index = 0; index < nbr_notes; ++index) {
    const EvtNoteInterface &note = use_latest_note(track, index);
    const double on = note.get_note_on_ts();
    bound_list.push_back({on, index, SeqInfoActivityNoteBound::Type_ON});
    bound_list.push_back({on + note.get_note_off_rel_ts(), index, SeqInfoActivityNoteBound::Type_OFF});
    bound_list.push_back({on + note.get_duration(), index, SeqInfoActivityNoteBound::Type_END});
    _note_on_ts_map[index] = on;
  }
  std::sort(bound_list.begin(), bound_list.end());

  _note_list.clear_periods();
  std::map<int, bool> state_map;
  double cur_ts = TimeConv::TS_INVALID;
  bool cur_flag = false;
  const auto emit = [&](double ts) {
    SeqInfoActivityNoteItem item;
    item.set_timestamp(ts);
    for (const auto &[index, on_flag] : state_map) {
      item.add_active_note(index, on_flag);
    }
    _note_list.add_period(item);
  };
  for (const SeqInfoActivityNoteBound &bound : bound_list) {
    if (!cur_flag) {
      cur_ts = bound._ts_beat;
      cur_flag = true;
    } else if (bound._ts_beat != cur_ts) {
      emit(cur_ts);
      cur_ts = bound._ts_beat;
    }
    switch (bound._type) {
    case SeqInfoActivityNoteBound::Type_ON:
      state_map[bound._note_index] = true;
      break;
    case SeqInfoActivityNoteBound::Type_OFF:
      state_map[bound._note_index] = false;
      break;
    case SeqInfoActivityNoteBound::Type_END:
      state_map.erase(bound._note_index);
      break;
    }
  }
  if (cur_flag) {
    emit(cur_ts);
  }
}

void SeqInfoActivity::cache_param_info(const DataDocument &doc, const PatternInterface &pat) {
  _total_param_list.clear();
  std::vector<SeqInfoActivityParamBound> bound_list;
  ParamListEnumeratorConst walk(pat, true);
  for (walk.start(); walk.is_rem_elt(); walk.iterate()) {
    const EvtTrackParamListInterface *list_ptr = walk.use_list();
    if (list_ptr == nullptr) {
      continue;
    }
    const int nbr_tracks = list_ptr->get_nbr_evt_track_param();
    if (nbr_tracks == 0) {
      continue;
    }
    const double offset =
        DocToolboxPriv::get_param_offset_for_pat_rel_ts(doc, walk.get_scope(), walk.get_element(), pat, true);
    for (int pos = 0; pos < nbr_tracks; ++pos) {
      const EvtTrackParamInterface &track = HandleNav<EvtTrackParamInterface>::use_latest(
          list_ptr->use_evt_track_param(list_ptr->get_evt_track_param_id(pos)));
      const ParamCurve &curve = track.get_curve();
      const SeqInfoParamLocation loc(walk.get_scope(), walk.get_element(), track.get_param_index());
      const int nbr_points = curve.get_nbr_points();
      for (int j = 0; j < nbr_points; ++j) {
        const ParamPoint &point = curve.get_point(j);
        SeqInfoActivityParamBound bound;
        bound._ts_beat = point.get_timestamp() + offset;
        bound._location = loc;
        bound._curve_index = j;
        if (point.get_type() == ParamPoint::Type_CURVE && j + 1 < nbr_points) {
          bound._end_flag = false;
          bound._ts_p2_beat = curve.get_point(j + 1).get_timestamp() + offset;
        } else {
          bound._end_flag = true;
          bound._ts_p2_beat = bound._ts_beat;
        }
        bound_list.push_back(bound);
      }
      if (nbr_points > 0) {
        _total_param_list.push_back(loc);
      }
    }
  }
  std::sort(bound_list.begin(), bound_list.end());

  _param_list.clear_periods();
  std::map<SeqInfoParamLocation, SeqInfoActivityParamInfo> state_map;
  double cur_ts = TimeConv::TS_INVALID;
  bool cur_flag = false;
  const auto emit_and_drop = [&](double ts) {
    SeqInfoActivityParamItem item;
    item.set_timestamp(ts);
    for (const auto &entry : state_map) {
      item.add_active_param(entry.second);
    }
    _param_list.add_period(item);
    std::erase_if(state_map, [](const auto &entry) { return entry.second.is_end_point(); });
  };
  for (const SeqInfoActivityParamBound &bound : bound_list) {
    if (!cur_flag) {
      cur_ts = bound._ts_beat;
      cur_flag = true;
    } else if (bound._ts_beat != cur_ts) {
      emit_and_drop(cur_ts);
      cur_ts = bound._ts_beat;
    }
    state_map.insert_or_assign(bound._location,
                               SeqInfoActivityParamInfo(bound._location, bound._curve_index, bound._end_flag));
  }
  if (cur_flag) {
    emit_and_drop(cur_ts);
  }
  for (int index = 1; index < _param_list.get_nbr_periods(); ++index) {
    _param_list.use_period(index).compute_delta(_param_list.use_period(index - 1));
  }
}

void SeqInfoActivity::find_pattern_bounds(const PatternInterface &pat) {
  double beg = pat.get_duration();
  double end = 0;
  if (_note_list.get_nbr_periods() > 0) {
    beg = std::min(beg, _note_list.use_period(0).get_timestamp());
    end = std::max(0.0, _note_list.use_period(_note_list.get_nbr_periods() - 1).get_timestamp());
  }
  if (_param_list.get_nbr_periods() > 0) {
    beg = std::min(beg, _param_list.use_period(0).get_timestamp());
    end = std::max(end, _param_list.use_period(_param_list.get_nbr_periods() - 1).get_timestamp() + INSTANT_BEAT);
  }
  for (const EvtOpaque &evt : pat.use_opaque_evt_list()) {
    beg = std::min(beg, evt.get_timestamp());
    end = std::max(end, evt.get_timestamp() + INSTANT_BEAT);
  }
  if (end < beg) {
    beg = end;
  }
  _beg_ts_beat = beg;
  _end_ts_beat = std::fabs(beg - end) <= TOL_BEAT ? beg + INSTANT_BEAT : end;
}

void SeqInfoActivity::make_ordered_event_list(const PatternInterface &pat) {
  _evt_list.clear();
  if (pat.has_evt_track_note()) {
    const EvtTrackNoteInterface &track = use_latest_track(pat);
    const int element = get_note_track_element(track);
    for (int index = 0; index < track.get_nbr_notes(); ++index) {
      const EvtNoteInterface &note = use_latest_note(track, index);
      const double on = note.get_note_on_ts();
      SeqInfoCachedEvt evt;
      evt._note_id = note.get_id();
      evt._evt.data.note.id = index;

      evt._ts_beat = on;
      evt._evt.evt_type = kiv::smev::PluginDsp::EventType_NOTE_ON;
      evt._evt.data.note.type.on.scope = kiv::smev::ParamScope_DATA_NOTE_IN;
      evt._evt.data.note.type.on.element = element;
      _evt_list.add(evt);

      // Off and end carry no scope or element.
      evt._evt.data.note.type.on.scope = 0;
      evt._evt.data.note.type.on.element = 0;
      evt._ts_beat = on + note.get_note_off_rel_ts();
      evt._evt.evt_type = kiv::smev::PluginDsp::EventType_NOTE_OFF;
      _evt_list.add(evt);

      evt._ts_beat = on + note.get_duration();
      evt._evt.evt_type = kiv::smev::PluginDsp::EventType_NOTE_END;
      _evt_list.add(evt);
    }
  }
  for (const EvtOpaque &opaque : pat.use_opaque_evt_list()) {
    SeqInfoCachedEvt evt;
    evt._ts_beat = opaque.get_timestamp();
    evt._evt.evt_type = opaque.get_type();
    evt._evt.data = opaque.use_data();
    _evt_list.add(evt);
  }
  _evt_list.sort();
}

void SeqInfoActivity::apply_swing(SwingResol resol, double pos, double bar_ref_beat, int denom) {
  if (pos != 0.5) {
    const auto swing = [&](double ts) { return TimeConv::apply_swing_to_beats(ts, bar_ref_beat, denom, resol, pos); };
    for (int index = 0; index < _note_list.get_nbr_periods(); ++index) {
      SeqInfoActivityNoteItem &item = _note_list.use_period(index);
      item.set_timestamp(swing(item.get_timestamp()));
    }
    for (int index = 0; index < _param_list.get_nbr_periods(); ++index) {
      SeqInfoActivityParamItem &item = _param_list.use_period(index);
      item.set_timestamp(swing(item.get_timestamp()));
    }
    // The mapping keeps the events' order.
    for (int index = 0; index < _evt_list.get_nbr_elt(); ++index) {
      SeqInfoCachedEvt &evt = _evt_list.use(index);
      evt._ts_beat = swing(evt._ts_beat);
    }
    for (auto &entry : _note_on_ts_map) {
      entry.second = swing(entry.second);
    }
    _beg_ts_beat = swing(_beg_ts_beat);
    _end_ts_beat = swing(_end_ts_beat);
  }
  _swing_flag = true;
}

void SeqInfoActivity::check_integrity() const {
  for (int index = 0; index < _param_list.get_nbr_periods(); ++index) {
    const SeqInfoActivityParamItem &item = _param_list.use_period(index);
    for (int pos = 0; pos < item.get_nbr_active_param(); ++pos) {
      static_cast<void>(item.use_info(pos).is_valid());
    }
  }
}

bool SeqInfoActivity::operator==(const SeqInfoActivity &other) const {
  return _note_list == other._note_list && _param_list == other._param_list && _evt_list == other._evt_list &&
         _total_param_list == other._total_param_list && _note_on_ts_map == other._note_on_ts_map &&
         _beg_ts_beat == other._beg_ts_beat && _end_ts_beat == other._end_ts_beat &&
         _swing_flag == other._swing_flag;
}

} // namespace kiv::lurn
