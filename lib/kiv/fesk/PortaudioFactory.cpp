#include "kiv/fesk/PortaudioFactory.h"

#include "kiv/fesk/PortaudioWrapper.h"
#include "kiv/odbg/Log.h"

#include <new>

namespace kiv::fesk {

using kiv::odbg::Debugger;

PortaudioInterface *PortaudioFactory::create() {
  PortaudioInterface *pa_ptr = nullptr;
  try {
    pa_ptr = new (std::nothrow) PortaudioWrapper;
  } catch (const char *text_0) {
    KIV_LOG(Debugger::Level_ERROR, "%1%", text_0 != nullptr ? text_0 : "");
    pa_ptr = nullptr;
  } catch (...) {
    KIV_LOG(Debugger::Level_ERROR, "create(): unknown exception");
    pa_ptr = nullptr;
  }
  if (pa_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "Cannot create Portaudio object");
    return nullptr;
  }
  KIV_LOG(Debugger::Level_INFO, "Loaded Portaudio");
  return pa_ptr;
}

} // namespace kiv::fesk
