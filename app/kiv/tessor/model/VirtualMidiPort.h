#pragma once

#include "kiv/vorl/object/Blob.h"
#include "kiv/vorl/object/Enum.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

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

  kiv::vorl::Enum<Type, 0, 3> _type;
  kiv::vorl::Blob _api_name;
  kiv::vorl::Blob _device_name;
};

} // namespace kiv::tessor::model
