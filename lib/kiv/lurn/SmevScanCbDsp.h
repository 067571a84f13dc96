#pragma once

#include "kiv/lurn/ComponentCbInterface.h"
#include "kiv/lurn/PluginInstanceCbInterface.h"

namespace kiv::lurn {

// The host side of a DSP plug-in the scan creates only to describe it: a
// describe request goes to the client's component callback, every other
// call answers -1 and does nothing.
class SmevScanCbDsp : public PluginInstanceCbInterface {
public:
  explicit SmevScanCbDsp(ComponentCbInterface &cb) : _cb(cb) {}

protected:
  int do_report_error(const char *txt_0) override;
  int do_get_vendor_specific_data(void *&custom_ptr) override;
  int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) override;
  int do_describe(std::uint8_t *data_ptr, int &len) override;
  int do_signal_state_change() override;
  int do_signal_pin_conf_change() override;
  int do_get_transport_position(kiv::smev::Plugin::TransportLocation &loc) override;
  int do_send_events_sync(const kiv::smev::PluginDsp::EventList &evt_list) override;
  int do_get_unique_note_id(int &note_id) override;
  int do_signal_displayed_data_change() override;
  int do_get_sample_info(SplMgr::CmdHost::GetSampleInfo &info) override;
  int do_use_sample_cache(SplMgr::CmdHost::UseSampleCache &cache) override;

private:
  ComponentCbInterface &_cb;
};

} // namespace kiv::lurn
