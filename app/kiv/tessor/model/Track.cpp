#include "kiv/tessor/model/Track.h"

#include "kiv/tessor/model/Plugin.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DocumentBase.h"

#include <algorithm>

namespace kiv::tessor::model {

thread_local std::uint64_t Track::s_renumber_count = 0;

Track::Track(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _name(document), _quiet_flag(document), _temporal_event_coll(document),
      _client_data_coll(document), _private_flag(document), _midi_channel(document), _focus_note(document),
      _focus_note_cue(document), _tx_session_guard(document) {
  _name.set_inline(true);
  _name.push_encoder_escaped_ascii();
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
}

void Track::ext_reset_record_trigger_all_clients() {
  for (ClientTrackData &record : _client_data_coll) {
    record.ext_set_record_trigger(false);
  }
}

void Track::ext_toggle_record_trigger(bool) {
  ClientTrackData &self = ext_use_self_client_data();
  self._record_triggered_flag = !self._record_triggered_flag;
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
