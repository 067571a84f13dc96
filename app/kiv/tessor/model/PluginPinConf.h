#pragma once

#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// A plug-in's audio pins (channel count per pin, in pin order) and its
// numbers of data pins.
class PluginPinConf : public kiv::vorl::Object {
public:
  explicit PluginPinConf(kiv::vorl::DocumentBase &document);
  PluginPinConf(const PluginPinConf &) = delete;
  PluginPinConf &operator=(const PluginPinConf &) = delete;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  kiv::vorl::Array<kiv::vorl::Int64> _audio_pin_in_conf;
  kiv::vorl::Array<kiv::vorl::Int64> _audio_pin_out_conf;
  kiv::vorl::Int64 _nbr_data_pins_in;
  kiv::vorl::Int64 _nbr_data_pins_out;
};

} // namespace kiv::tessor::model
