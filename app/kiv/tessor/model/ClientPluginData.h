#pragma once

#include "kiv/tessor/model/TemporalEvent.h"
#include "kiv/tessor/model/VirtualMidiPort.h"
#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"
#include "kiv/vorl/object/ObjectRef.h"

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

  kiv::vorl::Int64 _user_id;
  kiv::vorl::Bool _enabled_flag;
  kiv::vorl::ObjectRef<TemporalEvent> _current_event_ref;
  VirtualMidiPort _virtual_midi_port;
  kiv::vorl::Enum<Monitoring, 0, 3> _monitoring;
  kiv::vorl::Bool _record_raw_cc_flag;
  kiv::vorl::Blob _state;
};

} // namespace kiv::tessor::model
