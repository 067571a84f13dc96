#include "kiv/gesk/HelperCallHostPluginDsp.h"

#include "kiv/gesk/HelperCmdSender.h"

namespace kiv::gesk {

using CmdHost = kiv::smev::PluginDsp::CmdHost;

int HelperCallHostPluginDsp::send_events_sync(kiv::pibase::BidirComPoint &com,
                                              const kiv::smev::PluginDsp::Event **evt_arr, long nbr_evt) {
  CmdHost::SendEventsSync rec{{evt_arr, static_cast<int>(nbr_evt)}};
  return HelperCmdSender::send_host(com, CmdHost::SEND_EVENTS_SYNC, &rec, true, true);
}

int HelperCallHostPluginDsp::get_unique_note_id(kiv::pibase::BidirComPoint &com, int &note_id) {
  CmdHost::GetUniqueNoteId rec{-1};
  const int ret = HelperCmdSender::send_host(com, CmdHost::GET_UNIQUE_NOTE_ID, &rec, true, true);
  note_id = rec.note_id;
  return ret;
}

int HelperCallHostPluginDsp::signal_displayed_data_change(kiv::pibase::BidirComPoint &com) {
  return HelperCmdSender::send_host(com, CmdHost::SIGNAL_DISPLAYED_DATA_CHANGE, nullptr, true, false);
}

} // namespace kiv::gesk
