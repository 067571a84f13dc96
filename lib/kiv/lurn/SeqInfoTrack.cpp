#include "kiv/lurn/SeqInfoTrack.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/EvtTrackParamInterface.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/PatternInterface.h"
#include "kiv/lurn/PortInterface.h"
#include "kiv/lurn/SeqInfo.h"
#include "kiv/lurn/SeqInfoLinearTime.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SmevConvTools.h"

#include <algorithm>
#include <stdexcept>

namespace kiv::lurn {

namespace {

// References overlapping by no more than this are left as they are.
constexpr double OVERLAP_TOL = 0.00001;

} // namespace

SeqInfoTrack::SeqInfoTrack(std::int32_t track_id, DataCoreDocInterface &data_core)
    : _track_id(track_id), _plug_id(data_core.use_latest_track(track_id).get_device_id()), _data_core(data_core) {}

int SeqInfoTrack::find_ref_index(std::int32_t ref_id) const {
  for (std::size_t index = 0; index < _ref_list.size(); ++index) {
    if (_ref_list[index].get_ref_id() == ref_id) {
      return static_cast<int>(index);
    }
  }
  throw std::runtime_error("kiv::lurn::SeqInfoTrack::find_ref_index(): identifier not found.");
}

int SeqInfoTrack::get_last_beg_pat_index_for_timestamp(double t) const {
  if (_ref_list.empty()) {
    return -1;
  }
  int lo = 0;
  int hi = get_nbr_ref() - 1;
  while (lo != hi) {
    const int mid = (lo + hi + 1) / 2;
    if (t >= get_user_beg(mid)) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  if (lo != 0) {
    return lo;
  }
  return get_user_beg(0) <= t ? 0 : -1;
}

int SeqInfoTrack::get_first_beg_pat_index_for_timestamp(double t) const {
  if (_ref_list.empty()) {
    return -1;
  }
  int lo = 0;
  int hi = get_nbr_ref() - 1;
  while (lo != hi) {
    const int mid = (lo + hi) / 2;
    if (t > get_user_beg(mid)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == get_nbr_ref() - 1 && get_user_beg(lo) < t) {
    return -1;
  }
  return lo;
}

int SeqInfoTrack::get_first_cros_pat_index_for_time_seg(double b, double e, bool crossing_flag) const {
  int index = get_last_beg_pat_index_for_timestamp(b);
  if (index < 0) {
    if (_ref_list.empty()) {
      return -1;
    }
    index = 0;
  } else if (crossing_flag) {
    if (use_ref(index).get_end_user_timestamp_beat() > b) {
      return index;
    }
    ++index;
  } else {
    if (get_user_beg(index) == b) {
      return index;
    }
    ++index;
  }
  if (index >= get_nbr_ref()) {
    return -1;
  }
  return get_user_beg(index) < e ? index : -1;
}

void SeqInfoTrack::build_or_update(const SeqInfo &seq_info) {
  const SeqTrackInterface &track = _data_core.use_latest_track(_track_id);
  const SeqInfoLinearTime &silt = seq_info.use_silt();
  const int nbr_refs = track.get_nbr_pat_refs();
  std::vector<OrderInfo> order_list;
  order_list.reserve(static_cast<std::size_t>(nbr_refs));
  for (int pos = 0; pos < nbr_refs; ++pos) {
    const std::int32_t ref_id = track.get_pat_ref_id(pos);
    const SeqPatRefInterface &ref = HandleNav<SeqPatRefInterface>::use_latest(track.use_pat_ref(ref_id));
    OrderInfo info;
    info._ref_id = ref_id;
    info._pat_id = ref.get_pat_ref_id();
    const SeqInfoPattern *pat_ptr = seq_info.use_pattern_tst(info._pat_id);
    if (pat_ptr == nullptr || pat_ptr->get_plug_id() != _plug_id) {
      // Patterns are announced before their references, and a track plays
      // only its plug-in's.
      continue;
    }
    const double ts = ref.get_timestamp();
    if (ref.is_time_window_active()) {
      const double len = ref.get_time_window_end() - ref.get_time_window_start();
      info._offset = ref.get_time_window_start();
      info._beg_ts = ts;
      info._end_ts = ts + len;
      info._symb_end_ts = ts + len;
    } else {
      const SeqInfoActivity &activity = pat_ptr->use_activity();
      info._offset = 0;
      info._beg_ts = ts + activity.get_beg_timestamp_beat();
      info._end_ts = ts + activity.get_end_timestamp_beat();
      info._symb_end_ts = ts + _data_core.use_latest_pattern(info._pat_id, _plug_id).get_duration();
    }
    info._symb_beg_ts = ts;
    const int seg_index = silt.get_seg_index_at(ts);
    info._bar_ref_ts = silt.conv_bar_to_beat(silt.conv_beat_to_bar(ts)) - ts;
    info._timesig_den = seg_index < 0 ? 4 : silt.use_seg(seg_index).get_timesig_denom();
    const SwingResol resol = pat_ptr->get_swing_resol();
    const double swing = pat_ptr->get_swing_pos();
    info._beg_ts = TimeConv::apply_swing_to_beats(info._beg_ts, info._bar_ref_ts, info._timesig_den, resol, swing);
    info._end_ts = TimeConv::apply_swing_to_beats(info._end_ts, info._bar_ref_ts, info._timesig_den, resol, swing);
    order_list.push_back(info);
  }
  std::sort(order_list.begin(), order_list.end());

  _ref_list.clear();
  for (std::size_t index = 0; index < order_list.size(); ++index) {
    OrderInfo &info = order_list[index];
    if (index + 1 < order_list.size()) {
      const double next_beg = order_list[index + 1]._symb_beg_ts;
      if (info._symb_end_ts - OVERLAP_TOL > next_beg) {
        if (info._symb_end_ts > next_beg) {
          info._symb_end_ts = next_beg;
        }
        if (next_beg < info._end_ts) {
          info._end_ts = next_beg;
        }
      }
    }
    // A reference the next one hides completely is left out.
    if (info._end_ts > info._beg_ts) {
      SeqInfoTrackRef ref;
      ref.set_info(info._pat_id, info._ref_id, info._offset, info._beg_ts, info._end_ts, info._symb_beg_ts,
                   info._symb_end_ts, info._bar_ref_ts, info._timesig_den);
      _ref_list.push_back(ref);
    }
  }
  update_automated_param_list();
}

void SeqInfoTrack::update_automated_param_list() {
  for (auto &scope_map : _auto_param_list) {
    scope_map.clear();
  }
  const SeqTrackInterface &track = _data_core.use_latest_track(_track_id);
  std::set<std::int32_t> pat_id_set;
  for (int pos = 0; pos < track.get_nbr_pat_refs(); ++pos) {
    const std::int32_t ref_id = track.get_pat_ref_id(pos);
    pat_id_set.insert(HandleNav<SeqPatRefInterface>::use_latest(track.use_pat_ref(ref_id)).get_pat_ref_id());
  }
  for (const std::int32_t pat_id : pat_id_set) {
    const PatternInterface *pat_ptr = _data_core.use_latest_pattern_tst(pat_id, _plug_id);
    if (pat_ptr == nullptr) {
      continue;
    }
    const PatternInterface &pat = *pat_ptr;
    for (int port_pos = 0; port_pos < pat.get_nbr_param_ports(); ++port_pos) {
      const PortInterface &port =
          HandleNav<PortInterface>::use_latest(pat.use_param_port(pat.get_param_port_id(port_pos)));
      const kiv::smev::ParamScope scope = port.get_scope();
      if (port.get_nbr_evt_track_param() == 0 || SmevConvTools::is_param_note(scope)) {
        continue;
      }
      std::set<int> &index_set = _auto_param_list[static_cast<std::size_t>(scope)][port.get_element()];
      for (int pos = 0; pos < port.get_nbr_evt_track_param(); ++pos) {
        const EvtTrackParamInterface &param = HandleNav<EvtTrackParamInterface>::use_latest(
            port.use_evt_track_param(port.get_evt_track_param_id(pos)));
        if (param.get_curve().get_nbr_points() > 0) {
          index_set.insert(param.get_param_index());
        }
      }
    }
  }
}

} // namespace kiv::lurn
