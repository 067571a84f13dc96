#pragma once

#include "kiv/smev/ParamScope.h"
#include "kiv/tessor/model/ParamInfo.h"
#include "kiv/tessor/model/PinConfInfo.h"
#include "kiv/tessor/model/PluginScope.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// The description of one plug-in the engine can run, as the engine's scan
// found it: names, kind, parameters by plug-in and parameter scope, and
// the pin configurations it accepts. Not a document object; the root's
// PluginInfoRepository holds them.
//
// Binary form, big-endian: _display_name, _dsp_identifier (string),
// _gui_identifier_list (uint32 count, strings), _type (uint8), the 14
// parameter vectors (MAIN then DRYWET, each GLOBAL to DATA_NOTE_OUT: uint32
// count, ParamInfo each), _pin_conf_arr (uint32 count, PinConfInfo each),
// _default_conf_index (int32), _kind (uint8). _vendor_name and the caches
// are not written.
class PluginInfo {
public:
  enum Type : int {
    Type_INVALID = 0,
    Type_TAPE = 1,
    Type_AUDIO_OUTPUT = 2,
    Type_AUDIO_INPUT = 3,
    Type_GENKIV = 4,
    Type_BUILT_IN_VST = 5,
    Type_GENERIC = 6,
    Type_NBR_ELT = 7,
  };

  enum Kind : int {
    Kind_NONE = 0,
    Kind_SYNTH = 1,
    Kind_EFFECT = 2,
  };

  static constexpr int NBR_PLUGIN_SCOPES = 2;

  using StringList = std::list<std::string>;
  using ParamInfoArr = std::vector<ParamInfo>;
  using ParamScopeArr = std::array<ParamInfoArr, kiv::smev::ParamScope_NBR_ELT>;
  using PluginScopeArr = std::array<ParamScopeArr, NBR_PLUGIN_SCOPES>;
  using PinConfArr = std::vector<PinConfInfo>;

  PluginInfo() = default;
  // A copy finds its note-index parameter again among its own parameters.
  PluginInfo(const PluginInfo &other);
  PluginInfo &operator=(const PluginInfo &other);
  virtual ~PluginInfo() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Stops at the first field the stream cannot give and returns its error
  // (the fields from there keep their values); then finds the note-index
  // parameter again.
  int read(kiv::util::BinaryStreamInput &stream);

  // The tape, the built-in processors and the system's own VST plug-ins.
  bool is_built_in() const;
  // Throws std::out_of_range for a scope or index outside the vectors.
  const ParamInfo &get_param_info(PluginScope plugin_scope, kiv::smev::ParamScope param_scope,
                                  std::int32_t index) const;
  // The first MAIN, DATA_NOTE_IN parameter of predefined use note index of
  // a generic or built-in VST plug-in; null when there is none.
  const ParamInfo *get_note_index_ptr() const;

  std::string _display_name;
  std::string _vendor_name;
  std::string _dsp_identifier;
  StringList _gui_identifier_list;
  Type _type = Type_INVALID;
  PluginScopeArr _plugin_scope_arr;
  PinConfArr _pin_conf_arr;
  std::int32_t _default_conf_index = -1;
  Kind _kind = Kind_NONE;

private:
  mutable bool _need_update_flag = true;
  mutable const ParamInfo *_note_index_ptr = nullptr;
};

} // namespace kiv::tessor::model
