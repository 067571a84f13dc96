#include "kiv/lurn/SeqInfo.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/DataDocument.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/ObjectHandle.h"
#include "kiv/lurn/PluginInterface.h"
#include "kiv/lurn/PluginListInterface.h"
#include "kiv/lurn/PluginPatListInterface.h"
#include "kiv/lurn/SeqPatRefInterface.h"
#include "kiv/lurn/SeqTrackInterface.h"
#include "kiv/lurn/SequenceInterface.h"

#include <algorithm>

namespace kiv::lurn {

SeqInfo::SeqInfo(DataCoreDocInterface &data_core) : _data_core(data_core) {}

const SeqInfoPattern &SeqInfo::use_pattern(std::int32_t pat_id) const {
  return use_plugin(_pat_to_plug_map.find(pat_id)->second).use_pattern(pat_id);
}

const DataDocument &SeqInfo::use_document() const {
  return dynamic_cast<const DataDocument &>(_data_core.use_doc_handle().use_safe());
}

void SeqInfo::notify_sequence_jump() const { _data_core.notify_sequence_jump(); }

void SeqInfo::check_integrity() const {
  for (const auto &entry : _plugin_map) {
    entry.second->check_integrity();
  }
}

const SeqInfoPlugin *SeqInfo::use_plugin_tst(std::int32_t plug_id) const {
  const auto it = _plugin_map.find(plug_id);
  return it == _plugin_map.end() ? nullptr : it->second.get();
}

const SeqInfoTrack *SeqInfo::use_track_tst(std::int32_t track_id) const {
  const auto it = _track_map.find(track_id);
  return it == _track_map.end() ? nullptr : it->second.get();
}

const SeqInfoPattern *SeqInfo::use_pattern_tst(std::int32_t pat_id) const {
  const SeqInfoPlugin *plug_ptr = use_plugin_tst(get_owner(pat_id));
  return plug_ptr == nullptr ? nullptr : plug_ptr->use_pattern_tst(pat_id);
}

std::int32_t SeqInfo::get_owner(std::int32_t pat_id) const {
  const auto it = _pat_to_plug_map.find(pat_id);
  return it == _pat_to_plug_map.end() ? -1 : it->second;
}

SeqInfoPlugin *SeqInfo::duplicate_plugin(std::int32_t plug_id) {
  const auto it = _plugin_map.find(plug_id);
  if (it == _plugin_map.end()) {
    return nullptr;
  }
  it->second = PluginSPtr(new SeqInfoPlugin(*it->second));
  return it->second.get();
}

SeqInfoTrack *SeqInfo::duplicate_track(std::int32_t track_id) {
  const auto it = _track_map.find(track_id);
  if (it == _track_map.end()) {
    return nullptr;
  }
  it->second = TrackSPtr(new SeqInfoTrack(*it->second));
  return it->second.get();
}

void SeqInfo::update_mastertrack_only() {
  const SequenceInterface &seq = _data_core.use_latest_doc().use_sequence();
  _silt.build(_sample_freq, seq.get_tempo_list(), seq.get_time_sig_list());
}

void SeqInfo::set_sample_freq(double sample_freq) {
  _sample_freq = sample_freq;
  update_mastertrack_only();
}

void SeqInfo::update_bars() {
  update_mastertrack_only();
  // Every replica hangs on bar positions.
  for (auto &entry : _plugin_map) {
    duplicate_plugin(entry.first)->clear_all_swinged_replicas(true);
  }
  for (auto &entry : _track_map) {
    SeqInfoTrack &track = *duplicate_track(entry.first);
    track.build_or_update(*this);
    const auto plug_it = _plugin_map.find(track.get_plug_id());
    if (plug_it == _plugin_map.end()) {
      continue;
    }
    SeqInfoPlugin &plug = *plug_it->second;
    for (int index = 0; index < track.get_nbr_ref(); ++index) {
      SeqInfoTrackRef &ref = track.use_ref(index);
      if (plug.use_pattern_tst(ref.get_pat_id()) == nullptr) {
        continue;
      }
      SeqInfoPattern &pat = plug.duplicate_and_use_pattern(ref.get_pat_id());
      ref.set_swinged_replica(pat.create_or_update_swing(ref.get_bar_ref_beat(), ref.get_timesig_den(), true));
    }
  }
}

void SeqInfo::update_all_swing_connections_for_track(SeqInfoTrack &track) {
  const auto plug_it = _plugin_map.find(track.get_plug_id());
  if (plug_it == _plugin_map.end()) {
    return;
  }
  SeqInfoPlugin &plug = *plug_it->second;
  for (int index = 0; index < track.get_nbr_ref(); ++index) {
    SeqInfoTrackRef &ref = track.use_ref(index);
    // Not duplicated: a new replica in a shared pattern is never read by
    // the audio thread.
    if (plug.use_pattern_tst(ref.get_pat_id()) == nullptr) {
      continue;
    }
    SeqInfoPattern &pat = plug.use_pattern(ref.get_pat_id());
    ref.set_swinged_replica(pat.create_or_update_swing(ref.get_bar_ref_beat(), ref.get_timesig_den(), false));
  }
}

void SeqInfo::add_plugin(std::int32_t plug_id) {
  PluginSPtr plug_sptr(new SeqInfoPlugin(plug_id, _data_core));
  _plugin_map.insert_or_assign(plug_id, plug_sptr);
  _plug_to_track_map.try_emplace(plug_id);
  plug_sptr->update();
  compute_max_advance();
}

void SeqInfo::remove_plugin(std::int32_t plug_id) {
  _plugin_map.erase(plug_id);
  _plug_to_track_map.erase(plug_id);
  compute_max_advance();
}

void SeqInfo::set_plugin_advance(std::int32_t plug_id, long advance) {
  SeqInfoPlugin *plug_ptr = duplicate_plugin(plug_id);
  if (plug_ptr != nullptr) {
    plug_ptr->set_advance(advance);
    compute_max_advance();
  }
}

void SeqInfo::compute_max_advance() {
  _max_advance = 0;
  for (const auto &entry : _plugin_map) {
    _max_advance = std::max(_max_advance, entry.second->get_advance());
  }
}

void SeqInfo::add_track(std::int32_t track_id) {
  TrackSPtr track_sptr(new SeqInfoTrack(track_id, _data_core));
  _track_map.insert_or_assign(track_id, track_sptr);
  track_sptr->build_or_update(*this);
  update_all_swing_connections_for_track(*track_sptr);
  const auto it = _plug_to_track_map.find(track_sptr->get_plug_id());
  if (it != _plug_to_track_map.end()) {
    it->second.insert(track_id);
  }
}

void SeqInfo::remove_track(std::int32_t track_id) {
  const auto it = _track_map.find(track_id);
  if (it == _track_map.end()) {
    return;
  }
  const auto set_it = _plug_to_track_map.find(it->second->get_plug_id());
  if (set_it != _plug_to_track_map.end()) {
    set_it->second.erase(track_id);
  }
  _track_map.erase(it);
}

std::int32_t SeqInfo::find_plugin_for_pattern(std::int32_t pat_id) const {
  const PluginListInterface &plug_list = _data_core.use_latest_doc().use_plugin_list();
  for (int plug_pos = 0; plug_pos < plug_list.get_nbr_plugins(); ++plug_pos) {
    const std::int32_t plug_id = plug_list.get_plugin_id(plug_pos);
    const PluginPatListInterface &pat_list = plug_list.use_plugin(plug_id).use_pat_list();
    for (int pat_pos = 0; pat_pos < pat_list.get_nbr_patterns(); ++pat_pos) {
      if (pat_list.get_pattern_id(pat_pos) == pat_id) {
        return plug_id;
      }
    }
  }
  return -1;
}

SeqInfo::RefLocation SeqInfo::find_loc_for_pat_ref(std::int32_t ref_id) const {
  const SequenceInterface &seq = _data_core.use_latest_doc().use_sequence();
  for (int track_pos = 0; track_pos < seq.get_nbr_tracks(); ++track_pos) {
    const std::int32_t track_id = seq.get_track_id(track_pos);
    const SeqTrackInterface &track = seq.use_track(track_id);
    for (int ref_pos = 0; ref_pos < track.get_nbr_pat_refs(); ++ref_pos) {
      if (track.get_pat_ref_id(ref_pos) == ref_id) {
        RefLocation loc;
        loc._pat_id = HandleNav<SeqPatRefInterface>::use_latest(track.use_pat_ref(ref_id)).get_pat_ref_id();
        loc._plug_id = track.get_device_id();
        loc._track_id = track_id;
        return loc;
      }
    }
  }
  return RefLocation();
}

void SeqInfo::add_pattern(std::int32_t pat_id) {
  const std::int32_t plug_id = find_plugin_for_pattern(pat_id);
  if (_plugin_map.find(plug_id) == _plugin_map.end()) {
    return;
  }
  _pat_to_plug_map[pat_id] = plug_id;
  duplicate_plugin(plug_id)->add_pattern(pat_id);
}

void SeqInfo::remove_pattern(std::int32_t pat_id) {
  const auto it = _pat_to_plug_map.find(pat_id);
  if (it == _pat_to_plug_map.end()) {
    return;
  }
  SeqInfoPlugin *plug_ptr = duplicate_plugin(it->second);
  if (plug_ptr != nullptr) {
    plug_ptr->remove_pattern(pat_id);
  }
  _pat_to_plug_map.erase(it);
}

void SeqInfo::update_pattern(std::int32_t pat_id) {
  const std::int32_t plug_id = get_owner(pat_id);
  SeqInfoPlugin *plug_ptr = duplicate_plugin(plug_id);
  if (plug_ptr == nullptr || plug_ptr->use_pattern_tst(pat_id) == nullptr) {
    return;
  }
  SeqInfoPattern &pat = plug_ptr->duplicate_and_use_pattern(pat_id);
  pat.update();
  pat.clear_swinged_replicas();
  // Hidden references count too: the new content may reveal them.
  for (const std::int32_t track_id : _plug_to_track_map[plug_id]) {
    const SeqTrackInterface &doc_track = _data_core.use_latest_track(track_id);
    bool play_flag = false;
    for (int pos = 0; pos < doc_track.get_nbr_pat_refs() && !play_flag; ++pos) {
      const std::int32_t ref_id = doc_track.get_pat_ref_id(pos);
      play_flag = HandleNav<SeqPatRefInterface>::use_latest(doc_track.use_pat_ref(ref_id)).get_pat_ref_id() == pat_id;
    }
    if (play_flag) {
      SeqInfoTrack &track = *duplicate_track(track_id);
      track.build_or_update(*this);
      update_all_swing_connections_for_track(track);
    }
  }
  update_plugin_autom_list(plug_id);
}

void SeqInfo::add_pat_ref(std::int32_t ref_id) {
  const RefLocation loc = find_loc_for_pat_ref(ref_id);
  SeqInfoTrack *track_ptr = duplicate_track(loc._track_id);
  if (track_ptr == nullptr || _plugin_map.find(loc._plug_id) == _plugin_map.end()) {
    return;
  }
  _ref_to_loc_map[ref_id] = loc;
  track_ptr->build_or_update(*this);
  SeqInfoPlugin &plug = *duplicate_plugin(loc._plug_id);
  const SeqInfoTrackRef &ref = track_ptr->use_ref(track_ptr->find_ref_index(ref_id));
  const SeqInfoPattern *pat_ptr = plug.use_pattern_tst(loc._pat_id);
  if (pat_ptr != nullptr && !pat_ptr->is_swinged_replica_existing(ref.get_bar_ref_beat(), ref.get_timesig_den())) {
    // A replica is about to join it.
    plug.duplicate_and_use_pattern(loc._pat_id);
  }
  update_all_swing_connections_for_track(*track_ptr);
  update_plugin_autom_list(loc._plug_id);
}

void SeqInfo::remove_pat_ref(std::int32_t ref_id) {
  const auto it = _ref_to_loc_map.find(ref_id);
  if (it == _ref_to_loc_map.end()) {
    return;
  }
  const RefLocation loc = it->second;
  SeqInfoTrack *track_ptr = duplicate_track(loc._track_id);
  duplicate_plugin(loc._plug_id);
  if (track_ptr != nullptr) {
    track_ptr->build_or_update(*this);
    update_all_swing_connections_for_track(*track_ptr);
  }
  _ref_to_loc_map.erase(it);
  update_plugin_autom_list(loc._plug_id);
  remove_unused_swinged_replicas(loc._pat_id);
}

void SeqInfo::update_pat_ref(std::int32_t ref_id) {
  const auto it = _ref_to_loc_map.find(ref_id);
  if (it == _ref_to_loc_map.end()) {
    return;
  }
  const RefLocation loc = it->second;
  SeqInfoTrack *track_ptr = duplicate_track(loc._track_id);
  if (track_ptr == nullptr) {
    return;
  }
  track_ptr->build_or_update(*this);
  remove_unused_swinged_replicas(loc._pat_id);
  update_all_swing_connections_for_track(*track_ptr);
}

void SeqInfo::remove_unused_swinged_replicas(std::int32_t pat_id) {
  const std::int32_t plug_id = get_owner(pat_id);
  const SeqInfoPlugin *plug_ptr = use_plugin_tst(plug_id);
  if (plug_ptr == nullptr || plug_ptr->use_pattern_tst(pat_id) == nullptr) {
    return;
  }
  SeqInfoPattern::PatUniqueIdSet key_set;
  for (const auto &entry : _track_map) {
    const SeqInfoTrack &track = *entry.second;
    if (track.get_plug_id() != plug_id) {
      continue;
    }
    for (int index = 0; index < track.get_nbr_ref(); ++index) {
      const SeqInfoTrackRef &ref = track.use_ref(index);
      key_set.insert(SeqInfoPattern::PatUniqueId(ref.get_bar_ref_beat(), ref.get_timesig_den()));
    }
  }
  if (plug_ptr->use_pattern(pat_id).has_more_swinged_replicas_than(key_set)) {
    duplicate_plugin(plug_id)->duplicate_and_use_pattern(pat_id).remove_unused_swinged_replicas(key_set);
  }
}

void SeqInfo::update_plugin_autom_list(std::int32_t plug_id) {
  if (use_plugin_tst(plug_id) == nullptr) {
    return;
  }
  SeqInfoPlugin::AutomList autom_list;
  for (const auto &entry : _track_map) {
    const SeqInfoTrack &track = *entry.second;
    if (track.get_plug_id() != plug_id) {
      continue;
    }
    const SeqInfoTrack::AutoParamList &track_list = track.use_automated_param_list();
    for (std::size_t scope = 0; scope < autom_list.size(); ++scope) {
      for (const auto &[element, index_set] : track_list[scope]) {
        autom_list[scope][element].insert(index_set.begin(), index_set.end());
      }
    }
  }
  duplicate_plugin(plug_id)->swap_autom_list(autom_list);
}

} // namespace kiv::lurn
