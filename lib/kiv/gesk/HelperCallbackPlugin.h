#pragma once

#include "kiv/gesk/PluginCommonInterface.h"

namespace kiv::gesk {

// Decodes INIT, RESTORE, SAVE_STATE and LOAD_STATE into plug_... operations;
// every other code goes to HelperCallbackComponent::dispatch.
class HelperCallbackPlugin {
public:
  static int dispatch(PluginCommonInterface &plug, int cmd, void *arg);
};

} // namespace kiv::gesk
