#pragma once

#include "kiv/smev/PluginDsp.h"

#include <cstdint>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// One parameter of a catalogued plug-in: range, name, unit, direction and
// kind. Not a document object; it travels inside a PluginInfo.
//
// Binary form, big-endian: _val_min, _val_max (double), _name, _unit
// (string), _dir (uint8), _flags, _validity_flags (int32), _public_range,
// _domain_val, _domain_time, _type_data, _type_use (uint8 each).
class ParamInfo {
public:
  virtual ~ParamInfo() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Stops at the first field the stream cannot give and returns its error;
  // that field and the ones after it keep their values.
  int read(kiv::util::BinaryStreamInput &stream);

  // The public value as normalised and back: through _val_min and _val_max
  // when the public value is natural, unchanged otherwise.
  double pub_2_norm(double x) const;
  double norm_2_pub(double x) const;
  bool is_continuous() const;
  // Output parameters are not automatable.
  bool is_automatable() const;

  double _val_min = 0.0;
  double _val_max = 1.0;
  std::string _name;
  std::string _unit;
  kiv::smev::PluginDsp::ParamDir _dir = kiv::smev::PluginDsp::ParamDir_STATEFUL;
  std::int32_t _flags = 0;
  std::int32_t _validity_flags = 0;
  kiv::smev::PluginDsp::ParamPublicVal _public_range = kiv::smev::PluginDsp::ParamPublicVal_NATURAL;
  kiv::smev::PluginDsp::ParamRange _domain_val = kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
  kiv::smev::PluginDsp::ParamRange _domain_time = kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
  kiv::smev::PluginDsp::ParamType _type_data = kiv::smev::PluginDsp::ParamType_UNDEFINED;
  kiv::smev::PluginDsp::ParamPredef _type_use = kiv::smev::PluginDsp::ParamPredef_UNDEFINED;
};

} // namespace kiv::tessor::model
