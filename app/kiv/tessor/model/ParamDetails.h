#pragma once

#include "kiv/tessor/model/PluginScope.h"

#include <cstdint>
#include <list>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// How one plug-in parameter is shown, as the engine reports it.
// Wire form (big-endian): uint8 scope, int32 index, double value, then the
// display, unit and name texts (uint32 count, bytes).
class ParamDetails {
public:
  ParamDetails() = default;
  virtual ~ParamDetails() = default;
  ParamDetails(const ParamDetails &) = default;
  ParamDetails &operator=(const ParamDetails &) = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Always 0; a field that cannot be read keeps its value (the scope: 0).
  int read(kiv::util::BinaryStreamInput &stream);

  PluginScope _plugin_scope = PluginScope_MAIN;
  std::int32_t _index = -1;
  double _val = -1.0;
  std::string _display;
  std::string _unit;
  std::string _name;
};

// The parameter details of one plug-in: int64 reference, then a sequence of
// ParamDetails.
class PluginParamDetails {
public:
  PluginParamDetails() = default;
  virtual ~PluginParamDetails() = default;
  PluginParamDetails(const PluginParamDetails &) = default;
  PluginParamDetails &operator=(const PluginParamDetails &) = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Always 0.
  int read(kiv::util::BinaryStreamInput &stream);

  std::int64_t _ref = 0;
  std::list<ParamDetails> _param_details_list;
};

} // namespace kiv::tessor::model
