#pragma once

#include "kiv/vorl/object/Array.h"
#include "kiv/vorl/object/Int64.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <vector>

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

  std::int64_t get_nbr_pin_in() const { return _audio_pin_in_conf.size(); }
  std::int64_t get_nbr_pin_out() const { return _audio_pin_out_conf.size(); }
  // Replaces the whole configuration; equal parts record nothing.
  void ext_set(const std::vector<std::int64_t> &in, const std::vector<std::int64_t> &out, std::int64_t nbr_data_in,
               std::int64_t nbr_data_out);

  kiv::vorl::Array<kiv::vorl::Int64> _audio_pin_in_conf;
  kiv::vorl::Array<kiv::vorl::Int64> _audio_pin_out_conf;
  kiv::vorl::Int64 _nbr_data_pins_in;
  kiv::vorl::Int64 _nbr_data_pins_out;
};

} // namespace kiv::tessor::model
