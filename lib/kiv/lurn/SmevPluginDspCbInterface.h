#pragma once

#include "kiv/lurn/SmevComponentCbInterface.h"
#include "kiv/lurn/SmevPluginCbInterface.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::lurn {

// The calls of a DSP plug-in to its host. send_events_sync and
// get_unique_note_id come from inside PROCESS: no lock, no allocation.
class SmevPluginDspCbInterface : public virtual SmevPluginCbInterface, public virtual SmevComponentCbInterface {
public:
  int send_events_sync(const kiv::smev::PluginDsp::EventList &evt_list) { return do_send_events_sync(evt_list); }
  int get_unique_note_id(int &note_id) { return do_get_unique_note_id(note_id); }
  int signal_displayed_data_change() { return do_signal_displayed_data_change(); }

protected:
  virtual int do_send_events_sync(const kiv::smev::PluginDsp::EventList &evt_list) = 0;
  virtual int do_get_unique_note_id(int &note_id) = 0;
  virtual int do_signal_displayed_data_change() = 0;
};

} // namespace kiv::lurn
