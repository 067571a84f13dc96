#pragma once

#include "kiv/pibase/BidirComPoint.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// A DSP plug-in's calls to its host. send_events_sync and get_unique_note_id
// are made from inside processing and log through the cached entry.
class HelperCallHostPluginDsp {
public:
  static int send_events_sync(kiv::pibase::BidirComPoint &com, const kiv::smev::PluginDsp::Event **evt_arr,
                              long nbr_evt);
  static int get_unique_note_id(kiv::pibase::BidirComPoint &com, int &note_id);
  static int signal_displayed_data_change(kiv::pibase::BidirComPoint &com);
};

} // namespace kiv::gesk
