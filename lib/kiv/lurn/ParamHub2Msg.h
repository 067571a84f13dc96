#pragma once

#include "kiv/smev/ParamScope.h"

namespace kiv::lurn {

// Who emitted a parameter message. View controllers use 4 to 7.
enum ParamEmitId : int {
  ParamEmitId_UNDEFINED = -1,
  ParamEmitId_LIVE = 0,
  ParamEmitId_HOST = 1,
  ParamEmitId_AUTOMATION = 2,
  ParamEmitId_PLUG_DSP = 3,
  ParamEmitId_PLUG_VIEWCTRL = 4,
  ParamEmitId_NBR_ELT = 20,
};

// One message of a plug-in's parameter hub, copied by value.
class ParamHub2Msg {
public:
  enum Type : int {
    Type_PARAM = 0,
    Type_GEST_BEG = 1,
    Type_GEST_END = 2,
    Type_NBR_ELT = 3,
  };

  int _emit_id = ParamEmitId_UNDEFINED;
  Type _type = Type_PARAM;
  kiv::smev::ParamScope _scope = kiv::smev::ParamScope_GLOBAL;
  // The pin in pin scopes, the note identifier in note scopes, 0 otherwise.
  int _elt = 0;
  int _index = 0;
  double _val = 0; // 0 in gesture messages
};

} // namespace kiv::lurn
