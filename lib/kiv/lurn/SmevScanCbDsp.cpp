#include "kiv/lurn/SmevScanCbDsp.h"

#include "kiv/pibase/Err.h"

namespace kiv::lurn {

namespace {
constexpr int NOT_IMP = kiv::pibase::Err_NOT_IMPLEMENTED;
}

int SmevScanCbDsp::do_report_error(const char * /*txt_0*/) { return NOT_IMP; }
int SmevScanCbDsp::do_get_vendor_specific_data(void *& /*custom_ptr*/) { return NOT_IMP; }
int SmevScanCbDsp::do_get_call_context(void * /*data_ptr*/, int /*max_data_size*/, int /*magic_code*/) {
  return NOT_IMP;
}
int SmevScanCbDsp::do_describe(std::uint8_t *data_ptr, int &len) { return _cb.describe(data_ptr, len); }
int SmevScanCbDsp::do_signal_state_change() { return NOT_IMP; }
int SmevScanCbDsp::do_signal_pin_conf_change() { return NOT_IMP; }
int SmevScanCbDsp::do_get_transport_position(kiv::smev::Plugin::TransportLocation & /*loc*/) { return NOT_IMP; }
int SmevScanCbDsp::do_send_events_sync(const kiv::smev::PluginDsp::EventList & /*evt_list*/) { return NOT_IMP; }
int SmevScanCbDsp::do_get_unique_note_id(int & /*note_id*/) { return NOT_IMP; }
int SmevScanCbDsp::do_signal_displayed_data_change() { return NOT_IMP; }
int SmevScanCbDsp::do_get_sample_info(SplMgr::CmdHost::GetSampleInfo & /*info*/) { return NOT_IMP; }
int SmevScanCbDsp::do_use_sample_cache(SplMgr::CmdHost::UseSampleCache & /*cache*/) { return NOT_IMP; }

} // namespace kiv::lurn
