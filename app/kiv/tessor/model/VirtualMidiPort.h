#pragma once

#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

class MidiDevice;

// Which MIDI inputs feed a plug-in for one user: none, all, or one named
// device.
class VirtualMidiPort : public kiv::vorl::Object {
public:
  enum Type : int {
    Type_NONE = 0,
    Type_ALL = 1,
    Type_SINGLE = 2, // the one device named by the API and device names
  };

  explicit VirtualMidiPort(kiv::vorl::DocumentBase &document);
  VirtualMidiPort(const VirtualMidiPort &) = delete;
  VirtualMidiPort &operator=(const VirtualMidiPort &) = delete;
  // The creation hook: no arguments; every input feeds the plug-in.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();
  // By object reference.
  bool operator<(const VirtualMidiPort &other) const { return get_ref() < other.get_ref(); }

  // Inside an open transaction. The names are cleared unless one device
  // is chosen.
  void ext_set_no_midi_device();
  void ext_set_all_midi_devices();
  void ext_set_midi_device(const MidiDevice &device);
  Type get_type() const { return _type; }
  bool type_changed() const { return _type.did_value_change(); }
  // The local user's device the port names (exact names), or null: for
  // another type, a name left empty, a device not plugged in here or no
  // local configuration. While the port's removal is observed, the names
  // it had before.
  const MidiDevice *get_midi_device_ptr() const;

  kiv::vorl::Enum<Type, 0, 3> _type;
  kiv::vorl::Blob _api_name;
  kiv::vorl::Blob _device_name;
};

} // namespace kiv::tessor::model
