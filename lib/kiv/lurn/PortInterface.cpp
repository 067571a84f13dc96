#include "kiv/lurn/PortInterface.h"

namespace kiv::lurn {

bool PortInterface::check_param_scope(int scope) {
  return scope == kiv::smev::ParamScope_GLOBAL || scope == kiv::smev::ParamScope_AUDIO_IN ||
         scope == kiv::smev::ParamScope_AUDIO_OUT || scope == kiv::smev::ParamScope_DATA_IN;
}

bool PortInterface::check_param_location(int scope, int element) {
  return check_param_scope(scope) && element >= 0 && (scope != kiv::smev::ParamScope_GLOBAL || element == 0);
}

} // namespace kiv::lurn
