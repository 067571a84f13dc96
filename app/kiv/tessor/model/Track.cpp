#include "kiv/tessor/model/Track.h"

#include "kiv/tessor/model/ClientData.h"
#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/PlayheadInfo.h"
#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/SampleInfo.h"
#include "kiv/tessor/model/Selection.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::model {

thread_local std::uint64_t Track::s_renumber_count = 0;

Track::Track(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _name(document), _quiet_flag(document), _temporal_event_coll(document),
      _client_data_coll(document), _private_flag(document), _midi_channel(document), _focus_note(document),
      _focus_note_cue(document), _tx_session_guard(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
  require_sync_operations();
}

void Track::ctor(kiv::vorl::Args &args) { _private_flag.ctor(args); }

void Track::declare() {
  kiv::vorl::ClassDescription<Track> &cdm = kiv::vorl::ClassDescription<Track>::use();
  cdm.set_name("kiv.tessor.Track");
  cdm.push_var_desc(&Track::_name, "_name");
  cdm.push_var_desc(&Track::_quiet_flag, "_quiet_flag");
  cdm.push_var_desc(&Track::_temporal_event_coll, "_temporal_event_coll");
  cdm.push_var_desc(&Track::_client_data_coll, "_client_data_coll");
  cdm.push_var_desc(&Track::_private_flag, "_private_flag");
  cdm.push_var_desc(&Track::_midi_channel, "_midi_channel");
  cdm.push_var_desc(&Track::_focus_note, "_focus_note");
  cdm.push_var_desc(&Track::_focus_note_cue, "_focus_note_cue");
  kiv::vorl::ClassDescManager::declare(cdm);
}

bool Track::is_visible() const { return !_private_flag || get_user_id() == use_document().get_user_id(); }

bool Track::is_first() const {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr) {
    return false;
  }
  for (const Track &track : plugin->_track_arr) {
    if (track.is_visible()) {
      return &track == this;
    }
  }
  return false;
}

bool Track::is_last() const {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr) {
    return false;
  }
  for (auto it = plugin->_track_arr.rbegin(kiv::vorl::FindMask_CUR); it != plugin->_track_arr.rend(kiv::vorl::FindMask_CUR);
       ++it) {
    if (it->is_visible()) {
      return &*it == this;
    }
  }
  return false;
}

bool Track::is_focus_note_sliding() const {
  const std::uint32_t count = _focus_note_cue.get_elem_cnt();
  if (count == 0) {
    return false;
  }
  const std::uint8_t *data = nullptr;
  std::uint32_t size = 0;
  std::int32_t direction = 0;
  _focus_note_cue.get_elem(data, size, direction, count - 1);
  return data != nullptr && size >= 1 && data[0] != 0;
}

bool Track::is_in_selection(kiv::vorl::FindMask mask) const {
  Root *root = get_ancestor_ptr<Root>();
  const ClientData *client_data = root != nullptr ? root->use_self_client_data() : nullptr;
  return client_data != nullptr && client_data->use_selection_sequence().contains(*this, mask);
}

bool Track::is_velocity_lane_visible() const {
  const Plugin *plugin = get_ancestor_ptr<Plugin>();
  if (plugin == nullptr || !plugin->is_vst()) {
    return false;
  }
  const ClientTrackData *self = use_self_client_data();
  return self == nullptr || self->_velocity_lane_flag;
}

double Track::get_velocity_lane_height_norm() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr ? static_cast<double>(self->_velocity_lane_height_norm) : 0.3;
}

double Track::get_duration() const {
  if (_duration_need_update_flag) {
    _duration = 0.0;
    for (const TemporalEvent &event : _temporal_event_coll) {
      if (const auto *instance = dynamic_cast<const PatternInstance *>(&event)) {
        _duration = std::max(_duration, instance->get_end());
      }
    }
    _duration_need_update_flag = false;
  }
  return _duration;
}

void Track::do_pre_sync() {
  if (_duration_need_update_flag) {
    return;
  }
  auto same = [this](double end) { return std::abs(_duration) * 1e-9 >= std::abs(_duration - end); };
  for (const TemporalEvent &event : _temporal_event_coll) {
    const auto *instance = dynamic_cast<const PatternInstance *>(&event);
    if (instance == nullptr || !instance->is_invalid()) {
      continue;
    }
    if (instance->was_inited()) {
      _duration = std::max(_duration, instance->get_end());
    } else if (instance->was_restored()) {
      if (same(instance->get_old_end())) {
        _duration_need_update_flag = true;
        return;
      }
    } else if (instance->end_changed()) {
      const double end = instance->get_end();
      if (end > _duration) {
        _duration = end;
      } else if (same(instance->get_old_end()) && _duration > end) {
        _duration_need_update_flag = true;
        return;
      }
    }
  }
}

PatternInstance *Track::get_pattern_instance_at(double x) const {
  for (const TemporalEvent &event : _temporal_event_coll) {
    const auto *instance = dynamic_cast<const PatternInstance *>(&event);
    if (instance != nullptr && instance->get_position() <= x && x < instance->get_end()) {
      return const_cast<PatternInstance *>(instance);
    }
  }
  return nullptr;
}

void Track::collect(std::list<PatternInstance *> &list, const PatternClass &pattern_class) const {
  for (const TemporalEvent &event : _temporal_event_coll) {
    const auto *instance = dynamic_cast<const PatternInstance *>(&event);
    if (instance != nullptr && instance->get_pattern_class_ref() == pattern_class.get_ref()) {
      list.push_back(const_cast<PatternInstance *>(instance));
    }
  }
}

bool Track::record_trigger_changed() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr ? self->_record_triggered_flag.did_value_change() : _client_data_coll.is_invalid();
}

bool Track::nbr_track_unit_changed() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr ? self->_nbr_track_unit.did_value_change() : _client_data_coll.is_invalid();
}

bool Track::velocity_lane_changed() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr
             ? self->_velocity_lane_flag.did_value_change() || self->_velocity_lane_height_norm.did_value_change()
             : _client_data_coll.is_invalid();
}

bool Track::velocity_lane_visibility_changed() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr ? self->_velocity_lane_flag.did_value_change() : _client_data_coll.is_invalid();
}

bool Track::velocity_lane_height_norm_changed() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr ? self->_velocity_lane_height_norm.did_value_change() : _client_data_coll.is_invalid();
}

bool Track::total_nbr_track_unit_changed() const {
  if (was_restored() || nbr_track_unit_changed()) {
    return true;
  }
  const Rack *rack = get_ancestor_ptr<Rack>();
  return rack != nullptr && rack->shrink_changed();
}

template <class Edit> void Track::run_tx(const char *label, Edit &&edit) {
  if (!start_recorded()) {
    return;
  }
  edit();
  set_scribe_metadata(label);
  _tx_session_guard.commit();
}

void Track::tx_set_name(const std::string &name) {
  run_tx("Change Track Name", [&] { ext_set_name(name); });
}

void Track::tx_toggle_quiet() {
  run_tx("Toggle Track Mute", [&] { ext_set_quiet(!is_quiet()); });
}

bool Track::ext_set_midi_channel(int channel) {
  if (channel < 0 || channel > 15) {
    return false;
  }
  _midi_channel = static_cast<std::int64_t>(channel);
  return true;
}

void Track::tx_set_midi_channel(int channel) {
  if (channel < 0 || channel > 15) {
    return;
  }
  run_tx("Change Track MIDI Channel", [&] { ext_set_midi_channel(channel); });
}

void Track::ext_set_focus_note(double note, bool sliding_flag) {
  _focus_note = std::clamp(note, 0.0, 127.0);
  const std::uint8_t byte = sliding_flag ? 1 : 0;
  _focus_note_cue.fire(&byte, 1);
}

void Track::tx_set_focus_note(double note, bool sliding_flag) {
  run_tx("Change Track Focus Note", [&] { ext_set_focus_note(note, sliding_flag); });
}

void Track::join_set_focus_note(double note, bool sliding_flag) {
  if (_tx_session_guard.can_join()) {
    ext_set_focus_note(note, sliding_flag);
  } else {
    tx_set_focus_note(note, sliding_flag);
  }
}

void Track::tx_set_nbr_track_unit(double nbr_track_unit) {
  run_tx("Set Track Octave Number", [&] { ext_set_nbr_track_unit(nbr_track_unit); });
}

void Track::ext_show_velocity_lane(bool flag) { ext_use_self_client_data()._velocity_lane_flag = flag; }

void Track::ext_set_velocity_lane_height_norm(double height_norm) {
  ext_use_self_client_data()._velocity_lane_height_norm = height_norm;
}

void Track::tx_show_velocity_lane(bool flag) {
  run_tx("Change Velocity Lane Visibility", [&] { ext_show_velocity_lane(flag); });
}

void Track::tx_toggle_velocity_lane_visibility() { tx_show_velocity_lane(!is_velocity_lane_visible()); }

void Track::tx_toggle_record_trigger(bool disable_all_flag) {
  run_tx("Toggle Track Record", [&] { ext_toggle_record_trigger(disable_all_flag); });
}

bool Track::start_session() {
  trace_op("kiv::tessor::model::Track::start_session");
  // No undo scribe: a drag travels as one transaction but is no step.
  return _tx_session_guard.start();
}

void Track::commit_session() {
  trace_op("kiv::tessor::model::Track::commit_session");
  _tx_session_guard.commit();
}

void Track::revert_session() {
  trace_op("kiv::tessor::model::Track::revert_session");
  _tx_session_guard.revert();
}

void Track::session_set_focus_note(double note, bool sliding_flag) {
  kiv::txt::out::Print text;
  text.print("focus_note=%1% ").arg(note);
  trace_op("kiv::tessor::model::Track::session_set_focus_note", text);
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_focus_note(note, sliding_flag);
}

void Track::session_set_nbr_track_unit(double nbr_track_unit) {
  kiv::txt::out::Print text;
  text.print("nbr_track_unit=%1% ").arg(nbr_track_unit);
  trace_op("kiv::tessor::model::Track::session_set_nbr_track_unit", text);
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_nbr_track_unit(nbr_track_unit);
}

void Track::session_set_velocity_lane_height_norm(double height_norm) {
  kiv::txt::out::Print text;
  text.print("height_norm=%1% ").arg(height_norm);
  trace_op("kiv::tessor::model::Track::session_set_velocity_lane_height_norm", text);
  kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
  ext_set_velocity_lane_height_norm(height_norm);
}

void Track::signal_add_samples(const std::vector<SampleAddInfo> &infos) const {
  auto bytes = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>());
  kiv::util::BinaryStreamOutput out(*bytes);
  out.write(static_cast<std::uint32_t>(infos.size()));
  for (const SampleAddInfo &info : infos) {
    info.write(out);
  }
  send_signal(static_cast<std::uint32_t>(Signal_ADD_SAMPLES), bytes);
}

void Track::signal_add_sample_failed() const {
  send_signal(static_cast<std::uint32_t>(Signal_ADD_SAMPLE_FAILED), kiv::mem::SharedPtr<std::vector<std::uint8_t>>());
}

void Track::ext_set_record_trigger_disable_all_other_tracks(bool trigger_flag) {
  Root *root = get_ancestor_ptr<Root>();
  if (!trigger_flag || root == nullptr) {
    return;
  }
  for (Rack &rack : root->_rack_arr) {
    for (Plugin &plugin : rack._plugin_arr) {
      for (Track &track : plugin._track_arr) {
        if (&track != this) {
          track.ext_use_self_client_data()._record_triggered_flag = false;
        }
      }
    }
  }
}

void Track::ext_set_record_trigger_disable_other_tracks(bool trigger_flag) {
  Plugin *plugin = get_ancestor_ptr<Plugin>();
  if (!trigger_flag || plugin == nullptr) {
    return;
  }
  for (Track &track : plugin->_track_arr) {
    if (&track != this) {
      track.ext_use_self_client_data()._record_triggered_flag = false;
    }
  }
}

void Track::ext_set_record_trigger_disable_other_tape_tracks(bool trigger_flag) {
  const Tape *own_tape = get_ancestor_ptr<Tape>();
  Root *root = get_ancestor_ptr<Root>();
  if (!trigger_flag || own_tape == nullptr || root == nullptr) {
    return;
  }
  const std::int64_t pin = own_tape->get_input_pin_nbr();
  if (pin == -1) {
    return;
  }
  for (Rack &rack : root->_rack_arr) {
    for (Plugin &plugin : rack._plugin_arr) {
      auto *tape = dynamic_cast<Tape *>(&plugin);
      if (tape == nullptr || tape->get_input_pin_nbr() != pin) {
        continue;
      }
      for (Track &track : tape->_track_arr) {
        track.ext_use_self_client_data()._record_triggered_flag = false;
      }
    }
  }
}

void Track::ext_set_record_trigger(bool trigger_flag, bool disable_all_flag) {
  if (disable_all_flag) {
    ext_set_record_trigger_disable_all_other_tracks(trigger_flag);
  } else {
    ext_set_record_trigger_disable_other_tracks(trigger_flag);
    ext_set_record_trigger_disable_other_tape_tracks(trigger_flag);
  }
  ext_use_self_client_data()._record_triggered_flag = trigger_flag;
  if (!trigger_flag) {
    disarm_playhead_when_idle();
  }
}

void Track::disarm_playhead_when_idle() {
  Root *root = get_ancestor_ptr<Root>();
  ClientData *client_data = root != nullptr ? root->use_self_client_data() : nullptr;
  if (client_data == nullptr || root->is_record_triggered()) {
    return;
  }
  PlayheadInfo &playhead = client_data->use_playhead_info();
  if (playhead.is_record_triggered()) {
    playhead.ext_toggle_trigger_record();
  }
}

void Track::ext_reset_record_trigger_all_clients() {
  for (ClientTrackData &record : _client_data_coll) {
    record.ext_set_record_trigger(false);
  }
}

ClientTrackData *Track::use_self_client_data() const {
  const kiv::vorl::DocumentBase &document = use_document();
  if (auto *cached = document.get_object<ClientTrackData>(_self_client_data_ref)) {
    return cached;
  }
  _self_client_data_ref = 0;
  for (const ClientTrackData &record : _client_data_coll) {
    if (record.represents(document.get_user_id())) {
      _self_client_data_ref = record.get_ref();
      return const_cast<ClientTrackData *>(&record);
    }
  }
  return nullptr;
}

void Track::ext_reset_record_trigger() {
  if (ClientTrackData *self = use_self_client_data()) {
    self->_record_triggered_flag = false;
  }
  disarm_playhead_when_idle();
}

void Track::ext_toggle_record_trigger(bool disable_all_flag) {
  ext_set_record_trigger(!is_record_triggered(), disable_all_flag);
}

bool Track::is_record_triggered() const {
  const ClientTrackData *self = use_self_client_data();
  return self != nullptr && self->_record_triggered_flag;
}

void Track::update_client_data_cache() {
  if (_client_data_coll.is_invalid()) {
    _self_client_data_ref = 0;
    use_self_client_data();
  }
}

ClientTrackData &Track::ext_use_self_client_data() {
  if (ClientTrackData *self = use_self_client_data()) {
    return *self;
  }
  const bool first = is_first();
  kiv::vorl::Args none;
  ClientTrackData &record = *_client_data_coll.insert(none);
  _self_client_data_ref = record.get_ref();
  record._nbr_track_unit = first ? 3.0 : 2.0;
  record._velocity_lane_flag = true;
  record._velocity_lane_height_norm = 0.3;
  return record;
}

double Track::get_nbr_track_unit() const {
  if (const ClientTrackData *self = use_self_client_data()) {
    return self->_nbr_track_unit;
  }
  return is_first() ? 3.0 : 2.0;
}

double Track::get_total_nbr_track_unit() const {
  if (was_restored()) {
    return 0.0;
  }
  const double units = get_nbr_track_unit();
  const Rack *rack = get_ancestor_ptr<Rack>();
  return rack != nullptr && rack->is_shrink() ? units * rack->get_shrink_factor() : units;
}

void Track::ext_set_nbr_track_unit(double nbr_track_unit) {
  ext_use_self_client_data()._nbr_track_unit = std::clamp(nbr_track_unit, MIN_NBR_TRACK_UNIT, MAX_NBR_TRACK_UNIT);
}

} // namespace kiv::tessor::model
