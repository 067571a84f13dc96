#pragma once

#include "kiv/pibase/BidirComPoint.h"

namespace kiv::gesk {

// The function a factory installs as the point's _to_plug_fnc_ptr; the
// point's _plug_data_ptr must hold the factory as a PluginFactoryInterface*.
// Factory commands are decoded here, the others by HelperCallbackComponent.
class HelperCallbackFactory {
public:
  // -2 (logged) without a factory or a record; an exception thrown by the
  // factory stops here: logged, -14500.
  static int callback_from_host(kiv::pibase::BidirComPoint *com, int cmd, void *arg);
};

} // namespace kiv::gesk
