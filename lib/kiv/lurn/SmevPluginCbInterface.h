#pragma once

#include "kiv/lurn/SmevComponentCbInterface.h"
#include "kiv/smev/Plugin.h"

namespace kiv::lurn {

// The calls of every plug-in (DSP or view controller) to its host.
// get_transport_position may come from inside PROCESS: no lock, no allocation.
class SmevPluginCbInterface : public virtual SmevComponentCbInterface {
public:
  int signal_state_change() { return do_signal_state_change(); }
  int signal_pin_conf_change() { return do_signal_pin_conf_change(); }
  int get_transport_position(kiv::smev::Plugin::TransportLocation &loc) { return do_get_transport_position(loc); }

protected:
  virtual int do_signal_state_change() = 0;
  virtual int do_signal_pin_conf_change() = 0;
  virtual int do_get_transport_position(kiv::smev::Plugin::TransportLocation &loc) = 0;
};

} // namespace kiv::lurn
