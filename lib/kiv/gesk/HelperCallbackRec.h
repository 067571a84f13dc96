#pragma once

#include "kiv/odbg/Log.h"

namespace kiv::gesk {

// The command record behind an untyped argument, or null (logged) when the
// sender passed none although the command carries one.
class HelperCallbackRec {
public:
  template <class T> static T *use(void *arg, int cmd) {
    if (arg == nullptr) {
      KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "HelperCallbackRec::use(): No argument record for opcode 0x%1X%.",
              static_cast<unsigned>(cmd));
    }
    return static_cast<T *>(arg);
  }
};

} // namespace kiv::gesk
