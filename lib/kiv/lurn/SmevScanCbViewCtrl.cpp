#include "kiv/lurn/SmevScanCbViewCtrl.h"

#include "kiv/pibase/Err.h"

namespace kiv::lurn {

namespace {
constexpr int NOT_IMP = kiv::pibase::Err_NOT_IMPLEMENTED;
}

int SmevScanCbViewCtrl::do_report_error(const char * /*txt_0*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_get_vendor_specific_data(void *& /*custom_ptr*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_get_call_context(void * /*data_ptr*/, int /*max_data_size*/, int /*magic_code*/) {
  return NOT_IMP;
}
int SmevScanCbViewCtrl::do_describe(std::uint8_t *data_ptr, int &len) { return _cb.describe(data_ptr, len); }
int SmevScanCbViewCtrl::do_signal_state_change() { return NOT_IMP; }
int SmevScanCbViewCtrl::do_signal_pin_conf_change() { return NOT_IMP; }
int SmevScanCbViewCtrl::do_get_transport_position(kiv::smev::Plugin::TransportLocation & /*loc*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_change_gui_size(int /*width*/, int /*height*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_edit_param(const kiv::smev::ParamLocation & /*loc*/, bool /*edit_flag*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_set_param(const kiv::smev::ParamLocation & /*loc*/, double /*val*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_get_param(const kiv::smev::ParamLocation & /*loc*/, double & /*val*/) { return NOT_IMP; }
int SmevScanCbViewCtrl::do_request_param_automation(const kiv::smev::ParamLocation & /*loc*/,
                                                    kiv::smev::PluginViewCtrl::ReqParAutoAction /*action*/) {
  return NOT_IMP;
}

} // namespace kiv::lurn
