#pragma once

#include "kiv/lurn/SmevComponentCbInterface.h"
#include "kiv/smev/PluginFactory.h"

namespace kiv::lurn {

// What the engine answers to a plug-in library's factory: the component
// calls and the progress of a refresh.
class SmevPluginFactoryCbInterface : public virtual SmevComponentCbInterface {
public:
  int refresh_callback(const char *scan_id_0, const char *disp_text_0,
                       kiv::smev::PluginFactory::RefreshCallbackEvtType evt_type, float eta) {
    return do_refresh_callback(scan_id_0, disp_text_0, evt_type, eta);
  }

protected:
  virtual int do_refresh_callback(const char *scan_id_0, const char *disp_text_0,
                                  kiv::smev::PluginFactory::RefreshCallbackEvtType evt_type, float eta) = 0;
};

} // namespace kiv::lurn
