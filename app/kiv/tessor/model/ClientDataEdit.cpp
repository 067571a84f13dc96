// A user's own edits of his client data: tools, the current pattern instance,
// focus, snapping, the click, going to another user, arming tracks, and the
// client data's signals.

#include "kiv/tessor/model/ClientData.h"

#include "kiv/tessor/model/PatternInstance.h"
#include "kiv/tessor/model/Rack.h"
#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Tape.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <cmath>
#include <vector>

namespace kiv::tessor::model {

template <class Edit> void ClientData::run_tx(const Edit &edit) {
  if (!_tx_session_guard.start()) {
    return;
  }
  edit();
  _tx_session_guard.commit();
}

template <class Edit> void ClientData::run_join(const Edit &edit) {
  if (_tx_session_guard.can_join()) {
    kiv::vorl::TxSessionGuard::AutoWield wield(_tx_session_guard);
    edit();
    return;
  }
  run_tx(edit);
}

namespace {

void fire_byte(kiv::vorl::Cue &cue, int value) {
  const auto byte = static_cast<std::uint8_t>(value);
  cue.fire(&byte, 1);
}

} // namespace

// Tools ----------------------------------------------------------------------------

void ClientData::ext_set_primary_tool(Tool tool) {
  fire_byte(_primary_tool_cue, tool);
  _primary_tool = tool;
}

void ClientData::ext_set_momentary_tool(Tool tool) {
  fire_byte(_momentary_tool_cue, tool);
  _momentary_tool = tool;
}

void ClientData::ext_set_tool_state(ToolState state) {
  fire_byte(_tool_state_cue, state);
  _tool_state = state;
}

void ClientData::tx_set_primary_tool(Tool tool) {
  run_tx([&] {
    ext_set_primary_tool(tool);
    ext_set_tool_state(ToolState_PRIMARY);
  });
}

void ClientData::tx_set_primary_tool() {
  run_tx([&] { ext_set_tool_state(ToolState_PRIMARY); });
}

void ClientData::join_set_primary_tool() {
  run_join([&] { ext_set_tool_state(ToolState_PRIMARY); });
}

void ClientData::tx_set_secondary_tool() {
  run_tx([&] { ext_set_tool_state(ToolState_SECONDARY); });
}

void ClientData::tx_set_momentary_tool(Tool tool) {
  run_tx([&] {
    ext_set_momentary_tool(tool);
    ext_set_tool_state(ToolState_MOMENTARY);
  });
}

void ClientData::join_set_momentary_tool(Tool tool) {
  run_join([&] {
    ext_set_momentary_tool(tool);
    ext_set_tool_state(ToolState_MOMENTARY);
  });
}

// Current pattern instance, focus, snapping, click -----------------------------------

void ClientData::ext_set_current_pattern_instance(const PatternInstance &instance) {
  auto ref = static_cast<std::uint64_t>(instance.get_ref());
  std::uint8_t bytes[8];
  for (std::uint8_t &byte : bytes) {
    byte = static_cast<std::uint8_t>(ref & 0xffu);
    ref >>= 8;
  }
  _current_pattern_instance_cue.fire(bytes, 8);
  _current_pattern_instance_ref = instance.get_ref();
}

void ClientData::tx_set_current_pattern_instance(const PatternInstance &instance) {
  run_tx([&] { ext_set_current_pattern_instance(instance); });
}

void ClientData::tx_set_focus_region(FocusRegion region) {
  run_tx([&] { ext_set_focus_region(region); });
}

void ClientData::tx_set_snap(bool flag) {
  run_tx([&] { _snap_flag = flag; });
}

void ClientData::tx_set_snap_time(double snap_time) {
  run_tx([&] {
    _snap_time = snap_time;
    _snap_adaptative_flag = false;
  });
}

void ClientData::tx_set_snap_relative(bool flag) {
  run_tx([&] { _snap_relative_flag = flag; });
}

void ClientData::tx_set_snap_adaptative(bool flag) {
  run_tx([&] { _snap_adaptative_flag = flag; });
}

void ClientData::tx_activate_click(bool active_flag) {
  trace_op("kiv::tessor::model::ClientData::tx_activate_click",
           std::string("active_flag=") + (active_flag ? "1" : "0") + " ");
  run_tx([&] { _click_flag = active_flag; });
}

void ClientData::tx_set_click_volume(float norm_vol) {
  kiv::txt::out::Print text;
  text.print("norm_vol=%1% ").arg(static_cast<double>(norm_vol));
  trace_op("kiv::tessor::model::ClientData::tx_set_click_volume", text);
  run_tx([&] { _click_norm_vol = static_cast<double>(norm_vol); });
}

double ClientData::get_click_gain() const {
  if (!_click_flag) {
    return 0.0;
  }
  const double v = _click_norm_vol;
  const double ln10 = std::log(10.0);
  return (std::exp(v * 2.0 * ln10) - 1.0) / (std::exp(2.0 * ln10) - 1.0);
}

// Going to another user, arming ----------------------------------------------------------

void ClientData::tx_go_to(const ClientData &other) {
  trace_op("kiv::tessor::model::ClientData::tx_go_to");
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  run_tx([&] {
    const std::int64_t other_user = other.get_user_id();
    for (Rack &rack : root->_rack_arr) {
      bool shrink = false;
      for (const ClientRackData &record : rack._client_data_coll) {
        if (record.represents(other_user)) {
          shrink = record._shrink_flag;
          break;
        }
      }
      rack.ext_shrink(shrink);
    }
  });
}

bool ClientData::can_record(const Track &track) {
  const auto *tape = track.get_ancestor_ptr<Tape>();
  return tape == nullptr || tape->get_input_pin_nbr() >= 0;
}

void ClientData::tx_toggle_record(const std::set<Track *> &tracks) {
  trace_op("kiv::tessor::model::ClientData::tx_toggle_record");
  if (_playhead_info.is_recording()) {
    return;
  }
  Root *root = get_ancestor_ptr<Root>();
  if (root == nullptr) {
    return;
  }
  _tx_session_guard.prepare_record(root->use_scribe());
  if (!_tx_session_guard.start()) {
    return;
  }
  root->set_scribe_metadata("Toggle Tracks Record");
  std::vector<Track *> armed;
  std::vector<Track *> unarmed;
  for (Track *track : tracks) {
    if (track == nullptr || !can_record(*track)) {
      continue;
    }
    (track->is_record_triggered() ? armed : unarmed).push_back(track);
  }
  for (Track *track : armed) {
    track->ext_toggle_record_trigger(false);
  }
  for (Track *track : unarmed) {
    track->ext_toggle_record_trigger(false);
  }
  _tx_session_guard.commit();
}

// Signals -------------------------------------------------------------------------------

namespace {

void send(const ClientData &client_data, ClientData::Signal signal, std::vector<std::uint8_t> &&bytes) {
  kiv::mem::SharedPtr<std::vector<std::uint8_t>> data_sptr;
  if (!bytes.empty()) {
    data_sptr = kiv::mem::SharedPtr<std::vector<std::uint8_t>>(new std::vector<std::uint8_t>(std::move(bytes)));
  }
  client_data.send_signal(static_cast<std::uint32_t>(signal), data_sptr);
}

} // namespace

void ClientData::signal_presence_changed_session(std::uint8_t role, std::uint8_t affiliation, std::uint8_t presence) {
  send(*this, Signal_PRESENCE_CHANGED_SESSION, {role, affiliation, presence});
}

void ClientData::signal_highlight() { send(*this, Signal_HIGHLIGHT, {}); }

void ClientData::signal_follow(const kiv::vorl::Object &object, int region) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(object.get_ref());
  out.write(static_cast<std::uint8_t>(region));
  send(*this, Signal_FOLLOW, std::move(bytes));
}

} // namespace kiv::tessor::model
