#pragma once

#include "kiv/lurn/ComponentCbInterface.h"
#include "kiv/lurn/SmevPluginViewCtrlCbInterface.h"

namespace kiv::lurn {

// The host side of a view controller the scan creates only to describe it:
// a describe request goes to the client's component callback, every other
// call answers -1 and does nothing.
class SmevScanCbViewCtrl : public SmevPluginViewCtrlCbInterface {
public:
  explicit SmevScanCbViewCtrl(ComponentCbInterface &cb) : _cb(cb) {}

protected:
  int do_report_error(const char *txt_0) override;
  int do_get_vendor_specific_data(void *&custom_ptr) override;
  int do_get_call_context(void *data_ptr, int max_data_size, int magic_code) override;
  int do_describe(std::uint8_t *data_ptr, int &len) override;
  int do_signal_state_change() override;
  int do_signal_pin_conf_change() override;
  int do_get_transport_position(kiv::smev::Plugin::TransportLocation &loc) override;
  int do_change_gui_size(int width, int height) override;
  int do_edit_param(const kiv::smev::ParamLocation &loc, bool edit_flag) override;
  int do_set_param(const kiv::smev::ParamLocation &loc, double val) override;
  int do_get_param(const kiv::smev::ParamLocation &loc, double &val) override;
  int do_request_param_automation(const kiv::smev::ParamLocation &loc,
                                  kiv::smev::PluginViewCtrl::ReqParAutoAction action) override;

private:
  ComponentCbInterface &_cb;
};

} // namespace kiv::lurn
