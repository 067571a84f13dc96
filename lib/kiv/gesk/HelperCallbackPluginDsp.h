#pragma once

#include "kiv/pibase/BidirComPoint.h"

namespace kiv::gesk {

// The function a DSP plug-in installs as the point's _to_plug_fnc_ptr. The
// point's _plug_data_ptr must hold the instance as a PluginDspInterface*
// (converted to void* from that very type). DSP commands are decoded here,
// the others by HelperCallbackPlugin and HelperCallbackComponent; out-values
// are copied back into the record after each call.
class HelperCallbackPluginDsp {
public:
  // -2 (logged) when the point carries no plug-in or a record is missing; -1
  // (logged) for an unknown code. An exception thrown by the plug-in stops
  // here: logged, -14500.
  static int callback_from_host(kiv::pibase::BidirComPoint *com, int cmd, void *arg);
};

} // namespace kiv::gesk
