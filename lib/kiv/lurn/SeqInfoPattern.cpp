#include "kiv/lurn/SeqInfoPattern.h"

#include "kiv/lurn/DataCoreDocInterface.h"
#include "kiv/lurn/EvtNoteInterface.h"
#include "kiv/lurn/EvtTrackNoteInterface.h"
#include "kiv/lurn/HandleNav.h"
#include "kiv/lurn/PatternInterface.h"

namespace kiv::lurn {

SeqInfoPattern::SeqInfoPattern(std::int32_t pat_id, std::int32_t plug_id, DataCoreDocInterface &data_core)
    : _data_core(data_core), _id(pat_id), _plug_id(plug_id), _param_map(data_core, pat_id, plug_id) {
  _param_map.update_pattern();
}

void SeqInfoPattern::update() {
  _param_map.update_pattern();
  const PatternInterface &pat = _data_core.use_latest_pattern(_id, _plug_id);
  _swing_resol = pat.get_swing_resol();
  _swing_pos = pat.get_swing_pos();
  _activity.cache_pattern_data(_data_core.use_latest_doc(), pat);
  if (_data_core.get_plugin_nature(_plug_id) == SpecificPlugin_TAPE) {
    update_chased_events();
  }
  update_swinged_replicas_only();
}

void SeqInfoPattern::update_chased_events() {
  _chased_note_map.clear();
  const PatternInterface &pat = _data_core.use_latest_pattern(_id, _plug_id);
  if (!pat.has_evt_track_note()) {
    return;
  }
  const EvtTrackNoteInterface &track = HandleNav<EvtTrackNoteInterface>::use_latest(pat.use_evt_track_note());
  const int element = SeqInfoActivity::get_note_track_element(track);
  for (int pos = 0; pos < track.get_nbr_notes(); ++pos) {
    SeqInfoChasedEvents chased;
    chased.update(HandleNav<EvtNoteInterface>::use_latest(track.use_note(track.get_note_id(pos))), element);
    _chased_note_map.insert_or_assign(pos, chased);
  }
}

SeqInfoPattern::PatUniqueSPtr SeqInfoPattern::create_or_update_swing(double bar_ref_beat, int timesig_den,
                                                                     [[maybe_unused]] bool force_flag) {
  const PatUniqueId key(bar_ref_beat, timesig_den);
  const auto it = _pat_unique_map.find(key);
  if (it != _pat_unique_map.end()) {
    // Forced or not, a present replica stays: the snapshot empties the map
    // before it forces.
    return it->second;
  }
  PatUniqueSPtr replica_sptr(new SeqInfoPatUnique(_activity, _param_map));
  replica_sptr->_activity.apply_swing(_swing_resol, _swing_pos, bar_ref_beat, timesig_den);
  replica_sptr->_param_map.apply_swing(_swing_resol, _swing_pos, bar_ref_beat, timesig_den);
  _pat_unique_map.insert({key, replica_sptr});
  return replica_sptr;
}

bool SeqInfoPattern::is_swinged_replica_existing(double bar_ref_beat, int timesig_den) const {
  return _pat_unique_map.find(PatUniqueId(bar_ref_beat, timesig_den)) != _pat_unique_map.end();
}

bool SeqInfoPattern::has_more_swinged_replicas_than(const PatUniqueIdSet &id_set) const {
  for (const auto &entry : _pat_unique_map) {
    if (id_set.find(entry.first) == id_set.end()) {
      return true;
    }
  }
  return false;
}

void SeqInfoPattern::remove_unused_swinged_replicas(const PatUniqueIdSet &id_set) {
  std::erase_if(_pat_unique_map, [&id_set](const auto &entry) { return id_set.find(entry.first) == id_set.end(); });
}

void SeqInfoPattern::remove_swing(double bar_ref_beat, int timesig_den) {
  _pat_unique_map.erase(PatUniqueId(bar_ref_beat, timesig_den));
}

void SeqInfoPattern::update_swinged_replicas_only() {
  for (auto &entry : _pat_unique_map) {
    PatUniqueSPtr replica_sptr(new SeqInfoPatUnique(*entry.second));
    replica_sptr->_activity = _activity;
    replica_sptr->_activity.apply_swing(_swing_resol, _swing_pos, entry.first._bar_ref_beat,
                                        entry.first._timesig_den);
    entry.second = replica_sptr;
  }
}

void SeqInfoPattern::check_integrity() const {
  _activity.check_integrity();
  for (const auto &entry : _pat_unique_map) {
    entry.second->_activity.check_integrity();
  }
}

} // namespace kiv::lurn
