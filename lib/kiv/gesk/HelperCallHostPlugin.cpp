#include "kiv/gesk/HelperCallHostPlugin.h"

#include "kiv/gesk/HelperCmdSender.h"
#include "kiv/smev/Plugin.h"

namespace kiv::gesk {

using CmdHost = kiv::smev::Plugin::CmdHost;

int HelperCallHostPlugin::signal_state_change(kiv::pibase::BidirComPoint &com) {
  return HelperCmdSender::send_host(com, CmdHost::SIGNAL_STATE_CHANGE, nullptr, true, false);
}

int HelperCallHostPlugin::signal_pin_conf_change(kiv::pibase::BidirComPoint &com) {
  return HelperCmdSender::send_host(com, CmdHost::SIGNAL_PIN_CONF_CHANGE, nullptr, true, false);
}

int HelperCallHostPlugin::get_transport_position(kiv::pibase::BidirComPoint &com, std::int64_t &sample_pos,
                                                 double &beat, int &bar_index) {
  CmdHost::GetTransportPosition rec{{sample_pos, beat, bar_index}};
  const int ret = HelperCmdSender::send_host(com, CmdHost::GET_TRANSPORT_POSITION, &rec, true, false);
  sample_pos = rec.loc.sample_pos;
  beat = rec.loc.beat;
  bar_index = rec.loc.bar_index;
  return ret;
}

} // namespace kiv::gesk
