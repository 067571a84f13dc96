#pragma once

#include "kiv/smev/PluginDsp.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <string>

namespace kiv::gesk {

// One parameter as a description tells a host: range, names, unit and Smev
// properties. Binary record: two doubles, two strings, eight 32-bit values
// (56 bytes at least).
class DescParam {
public:
  using ParamDir = kiv::smev::PluginDsp::ParamDir;
  using ParamPublicVal = kiv::smev::PluginDsp::ParamPublicVal;
  using ParamRange = kiv::smev::PluginDsp::ParamRange;
  using ParamType = kiv::smev::PluginDsp::ParamType;
  using ParamPredef = kiv::smev::PluginDsp::ParamPredef;

  static constexpr int MIN_REC_SIZE = 8 + 8 + 4 + 4 + 8 * 4;

  virtual ~DescParam() = default;

  void set_range(double min, double max);
  double get_range_min() const { return _val_min; }
  double get_range_max() const { return _val_max; }
  // Several variants may be separated by line feeds, shortest first.
  void set_name(const std::string &name) { _name = name; }
  const std::string &get_name() const { return _name; }
  void set_unit(const std::string &unit) { _unit = unit; }
  const std::string &get_unit() const { return _unit; }
  void set_dir(ParamDir dir) { _dir = dir; }
  ParamDir get_dir() const { return _dir; }
  // ParamPropFlag bits.
  void set_flags(int flags) { _flags = flags; }
  int get_flags() const { return _flags; }
  // ParamPropValidity bits.
  void set_validity(int flags) { _validity_flags = flags; }
  int get_validity() const { return _validity_flags; }
  void set_public_range(ParamPublicVal public_range) { _public_range = public_range; }
  ParamPublicVal get_public_range() const { return _public_range; }
  void set_domain_val(ParamRange domain) { _domain_val = domain; }
  ParamRange get_domain_val() const { return _domain_val; }
  void set_domain_time(ParamRange domain) { _domain_time = domain; }
  ParamRange get_domain_time() const { return _domain_time; }
  void set_type_data(ParamType type) { _type_data = type; }
  ParamType get_type_data() const { return _type_data; }
  void set_type_use(ParamPredef type) { _type_use = type; }
  ParamPredef get_type_use() const { return _type_use; }

  // Back to the defaults.
  void clear();

  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // Defaults first, then the fields; -14497 at the first one missing.
  int read(kiv::util::BinaryStreamInput &in);

private:
  double _val_min = 0.0;
  double _val_max = 1.0;
  std::string _name;
  std::string _unit;
  ParamDir _dir = kiv::smev::PluginDsp::ParamDir_STATEFUL;
  int _flags = 0;
  int _validity_flags = 0;
  ParamPublicVal _public_range = kiv::smev::PluginDsp::ParamPublicVal_NATURAL;
  ParamRange _domain_val = kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
  ParamRange _domain_time = kiv::smev::PluginDsp::ParamRange_CONTINUOUS;
  ParamType _type_data = kiv::smev::PluginDsp::ParamType_UNDEFINED;
  ParamPredef _type_use = kiv::smev::PluginDsp::ParamPredef_UNDEFINED;
};

} // namespace kiv::gesk
