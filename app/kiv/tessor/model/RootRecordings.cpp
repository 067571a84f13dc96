// The root's imports of sample files, finished recordings and the scissor
// tool's cut session.

#include "kiv/tessor/model/Root.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/model/Master.h"
#include "kiv/tessor/model/NoteTape.h"
#include "kiv/tessor/model/PatternClassKbd.h"
#include "kiv/tessor/model/PatternClassTape.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/PatternInstanceTape.h"
#include "kiv/tessor/model/RecordingInfo.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/tessor/model/Track.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kiv::tessor::model {

bool Root::tx_add_sample(const std::list<PluginCreateInfo> &create_infos, std::list<SampleAddInfo> &add_infos) {
  trace_op("kiv::tessor::model::Root::tx_add_sample");
  if (!_tx_session_guard.start()) {
    return false;
  }
  for (SampleAddInfo &info : add_infos) {
    auto it = ext_add_sample(info._sample_info);
    info._sample_ptr = it.is_end() ? nullptr : &*it;
    auto original_it = ext_add_sample(info._original_sample_info);
    info._original_sample_ptr = original_it.is_end() ? nullptr : &*original_it;
  }
  _tx_session_guard.commit();
  if (!start_recorded()) {
    return false;
  }
  auto create_it = create_infos.begin();
  for (SampleAddInfo &info : add_infos) {
    if (create_it == create_infos.end()) {
      break;
    }
    const PluginCreateInfo &create = *create_it++;
    RackIterator rack_it = ext_create_plugin_default_rack(create);
    if (rack_it.is_end()) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Root::tx_add_sample(): No rack for a sample.");
      continue;
    }
    Rack &rack = *rack_it;
    Rack::PluginIterator plugin_it = ext_create_plugin_default_plugin(create, rack, rack._plugin_arr.end());
    auto *tape = plugin_it.is_end() ? nullptr : dynamic_cast<Tape *>(&*plugin_it);
    if (tape == nullptr || info._sample_ptr == nullptr || info._original_sample_ptr == nullptr) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "Root::tx_add_sample(): No tape for a sample.");
      continue;
    }
    auto track_it = tape->ext_insert_track(3.0, false);
    if (Master *master = use_master_rack()) {
      ext_add_connection(rack, 0, *master, 0);
    }
    rack.ext_insert_volume_cnx({2});
    if (!track_it.is_end()) {
      track_it->ext_add_sample(info, *info._sample_ptr, *info._original_sample_ptr);
    }
  }
  set_scribe_metadata(add_infos.size() == 1 ? "Add Sample" : "Add Samples");
  _tx_session_guard.commit();
  return true;
}

void Root::tx_add_recording(std::list<RecordingInfo> &infos) {
  trace_op("kiv::tessor::model::Root::tx_add_recording");
  if (!tx_add_recording_sample(infos)) {
    return;
  }
  if (!start_recorded()) {
    return;
  }
  set_scribe_metadata("Add Recorded Materials");
  for (RecordingInfo &info : infos) {
    ext_add_recording(info);
  }
  if (ClientData *client_data = use_self_client_data()) {
    std::vector<const kiv::vorl::Object *> created;
    for (const RecordingInfo &info : infos) {
      if (info._pattern_instance_ptr != nullptr) {
        created.push_back(info._pattern_instance_ptr);
      }
    }
    client_data->use_selection_sequence().ext_replace(created);
  }
  _tx_session_guard.commit();
}

bool Root::tx_add_recording_sample(std::list<RecordingInfo> &infos) {
  trace_op("kiv::tessor::model::Root::tx_add_recording_sample");
  if (!_tx_session_guard.start()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "tx_add_recording_sample : Could not start a transaction");
    return false;
  }
  for (RecordingInfo &info : infos) {
    info._sample_ptr = nullptr;
    if (!info.is_audio()) {
      continue;
    }
    Tape *tape = use_document().get_object<Tape>(info._plugin_ref);
    Track *track = use_document().get_object<Track>(info._track_ref);
    if (tape == nullptr || track == nullptr || track->get_ancestor_ptr<Tape>() != tape) {
      // One lost take does not cost the others theirs.
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "tx_add_recording_sample : Plugin/Track problem");
      continue;
    }
    try {
      SampleInfo sample_info(info._sample_id);
      sample_info._tempo = get_tempo_at_position(info._position);
      auto it = ext_add_sample(sample_info);
      info._sample_ptr = it.is_end() ? nullptr : &*it;
    } catch (const std::exception &) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "tx_add_recording_sample : Sample file problem");
    }
  }
  _tx_session_guard.commit();
  return true;
}

void Root::ext_add_recording(RecordingInfo &info) {
  info._pattern_instance_ptr = nullptr;
  Plugin *plugin = use_document().get_object<Plugin>(info._plugin_ref);
  Track *track = use_document().get_object<Track>(info._track_ref);
  if (plugin == nullptr || track == nullptr || track->get_ancestor_ptr<Plugin>() != plugin) {
    return;
  }
  if (info.is_audio()) {
    if (auto *tape = dynamic_cast<Tape *>(plugin)) {
      ext_add_recording(info, *tape, *track);
    }
  } else {
    ext_add_recording(info, *plugin, *track);
  }
}

void Root::ext_add_recording(RecordingInfo &info, Tape &tape, Track &track) {
  const double offset = std::max(0.0, info._rec_position - info._position);
  // Without its sample (its file could not be read) a take makes nothing.
  if (!(offset < info._duration) || info._sample_ptr == nullptr) {
    return;
  }
  auto class_it = tape.ext_add_pattern_class();
  if (class_it == tape._pattern_class_coll.end()) {
    return;
  }
  auto &pattern_class = dynamic_cast<PatternClassTape &>(*class_it);
  NoteTape &note = pattern_class.ext_set_samples(*info._sample_ptr, *info._sample_ptr);
  note._position = info._sample_position;
  note._duration = std::max(1000.0, 8.0 * info._sample_duration);
  auto it = track.ext_add_pattern_instance(pattern_class, info._position + offset, info._duration - offset, offset,
                                           0.0);
  if (it == track._temporal_event_coll.end()) {
    return;
  }
  auto &instance = dynamic_cast<PatternInstance &>(*it);
  track.ext_die_cut(instance, true);
  info._pattern_instance_ptr = &instance;
}

void Root::ext_add_recording(RecordingInfo &info, Plugin &plugin, Track &track) {
  const double offset = std::max(0.0, info._rec_position - info._position);
  if (!(offset < info._duration)) {
    return;
  }
  auto class_it = plugin.ext_add_pattern_class();
  auto *pattern_class = class_it == plugin._pattern_class_coll.end() ? nullptr
                                                                     : dynamic_cast<PatternClassKbd *>(&*class_it);
  if (pattern_class == nullptr) {
    return;
  }
  std::int64_t smallest = 10000;
  std::int64_t largest = 0;
  for (const NoteKbd::RawData &note : info._note_raw_data_list) {
    const std::int64_t index = note._index;
    pattern_class->ext_add_note(note._position, note._duration, index, note._velocity);
    smallest = std::min(smallest, index);
    largest = std::max(largest, index);
  }
  if (!track.has_pattern_instance_kbd() && smallest < 128) {
    track.ext_set_focus_note(static_cast<double>(smallest + largest) * 0.5);
  }
  auto it = track.ext_add_pattern_instance(*pattern_class, info._position + offset, info._duration - offset, offset,
                                           0.0);
  if (it == track._temporal_event_coll.end()) {
    return;
  }
  auto &instance = dynamic_cast<PatternInstance &>(*it);
  track.ext_die_cut(instance, true);
  info._pattern_instance_ptr = &instance;
}

bool Root::start_cut_session() {
  trace_op("kiv::tessor::model::Root::start_cut_session");
  return start_recorded();
}

void Root::session_cut(Track &track, std::list<PatternInstance *> &list, PatternInstance &instance, double position,
                       bool linked_flag) {
  trace_op("kiv::tessor::model::Root::session_cut");
  if (!_tx_session_guard.is_started()) {
    return;
  }
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  track.ext_cut_pattern_instance_at(list, instance, position, linked_flag);
}

void Root::commit_cut_session() {
  trace_op("kiv::tessor::model::Root::commit_cut_session");
  if (!_tx_session_guard.is_started()) {
    return;
  }
  set_scribe_metadata("Cut Pattern Instances");
  _tx_session_guard.commit();
}

} // namespace kiv::tessor::model
