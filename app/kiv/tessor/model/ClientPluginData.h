#pragma once

#include "kiv/smev/Plugin.h"
#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/tessor/model/VirtualMidiPort.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/tessor/model/ClientRecord.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's settings of a plug-in.
class ClientPluginData : public kiv::vorl::Object {
public:
  enum Monitoring : int {
    Monitoring_OFF = 0,
    Monitoring_AUTO = 1,
    Monitoring_ON = 2,
  };

  explicit ClientPluginData(kiv::vorl::DocumentBase &document);
  ClientPluginData(const ClientPluginData &) = delete;
  ClientPluginData &operator=(const ClientPluginData &) = delete;
  // The creation hook: the creating user, enabled, monitoring AUTO, raw controllers
  // recorded; the arguments go on to the MIDI port.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // The user the record stands for ("_user_id", set from its reference).
  std::int64_t get_represented_user_id() const { return _user_id; }
  // user_id's record (ClientRecord.h): stored id and reference agree.
  bool represents(std::int64_t user_id) const { return is_record_of_user(*this, _user_id, user_id); }
  // By object reference.
  bool operator<(const ClientPluginData &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction.
  void ext_enable(bool flag) { _enabled_flag = flag; }
  bool is_enabled() const { return _enabled_flag; }
  // Also true in the change that made the record.
  bool enable_changed() const { return _enabled_flag.did_value_change() || was_inited(); }
  // Takes a note, a MIDI event or an automation point of the plug-in that
  // owns this record; anything else changes nothing.
  void ext_update_current_event(const TemporalEvent &event);
  void ext_clear_current_event() { _current_event_ref = 0; }
  std::int64_t get_current_event_ref() const { return _current_event_ref.get(); }
  // Null for 0, a missing object or another class.
  TemporalEvent *get_current_event_ptr() const;
  bool current_event_changed() const;
  VirtualMidiPort &use_virtual_midi_port() { return _virtual_midi_port; }
  const VirtualMidiPort &use_virtual_midi_port() const { return _virtual_midi_port; }
  void ext_set_monitoring(Monitoring monitoring) { _monitoring = monitoring; }
  Monitoring get_monitoring() const { return _monitoring; }
  Monitoring get_old_monitoring() const { return _monitoring.get_old_value(); }
  bool monitoring_changed() const { return get_monitoring() != get_old_monitoring(); }
  void ext_enable_raw_cc_record(bool flag) { _record_raw_cc_flag = flag; }
  bool is_raw_cc_record_enabled() const { return _record_raw_cc_flag; }
  // Also true in the change that made the record.
  bool raw_cc_record_enable_changed() const { return _record_raw_cc_flag.did_value_change() || was_inited(); }
  // Keeps the user's private part of the plug-in state: the nodes with flag
  // bit 0 set, as Plugin::ext_set_state writes them (the list ends at a
  // null next_ptr). Joins an open session, else runs as its own
  // transaction on the owning plug-in's guard (never an undo step).
  void join_set_state(const kiv::smev::Plugin::StateNode *nodes);
  const kiv::vorl::Blob &get_state() const { return _state; }
  bool state_changed() const { return _state.did_data_change(); }

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Bool _enabled_flag;
  kiv::vorl::ObjectRef<TemporalEvent> _current_event_ref;
  VirtualMidiPort _virtual_midi_port;
  kiv::vorl::Enum<Monitoring, 0, 3> _monitoring;
  kiv::vorl::Bool _record_raw_cc_flag;
  kiv::vorl::Blob _state;
};

} // namespace kiv::tessor::model
