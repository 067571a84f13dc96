#pragma once

#include "kiv/lurn/ComponentCbInterface.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::lurn {

// What the engine's plug-in object tells the client that created the
// instance. Implemented by the client.
class PluginCbInterface : public ComponentCbInterface {
public:
  int signal_state_change() { return do_signal_state_change(); }
  int signal_pin_conf_change() { return do_signal_pin_conf_change(); }
  int signal_displayed_data_change() { return do_signal_displayed_data_change(); }
  int transmit_midi_event(const kiv::smev::PluginDsp::EventData::Midi &evt, int dev_index) {
    return do_transmit_midi_event(evt, dev_index);
  }

protected:
  virtual int do_signal_state_change() = 0;
  virtual int do_signal_pin_conf_change() = 0;
  virtual int do_signal_displayed_data_change() = 0;
  virtual int do_transmit_midi_event(const kiv::smev::PluginDsp::EventData::Midi &evt, int dev_index) = 0;
};

} // namespace kiv::lurn
