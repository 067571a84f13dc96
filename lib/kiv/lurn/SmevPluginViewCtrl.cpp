#include "kiv/lurn/SmevPluginViewCtrl.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/SmevPluginDsp.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/Plugin.h"

namespace kiv::lurn {

namespace {

using kiv::smev::Component;
using kiv::smev::Plugin;
using kiv::smev::PluginViewCtrl;

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;

} // namespace

SmevPluginViewCtrl::SmevPluginViewCtrl(const kiv::mem::SharedPtr<PluginFactory> &factory_sptr,
                                       const std::string &unique_id)
    : SmevComponentMixin(_plugin_interface, _cmd_sender), _plugin_interface{&plugin_callback_static, nullptr, this,
                                                                            nullptr},
      _plugin_factory_sptr(factory_sptr), _cmd_sender(_plugin_interface),
      _plugin_helper(unique_id, _plugin_interface, _cmd_sender) {}

SmevPluginViewCtrl::~SmevPluginViewCtrl() {
  if (_main_plug_ptr != nullptr) {
    _main_plug_ptr->detach_view_ctrl(*this);
    _main_plug_ptr = nullptr;
  }
  if (_state != PluginViewCtrl::State_CREATED) {
    KIV_LOG(LEVEL_ERR, "dtor(): Plug-in destructed in state %1%, that's not fair!", int(_state));
  }
  if (_plugin_interface._to_plug_fnc_ptr != nullptr) {
    _cmd_sender.send_simple_command(Component::CmdComp::DESTROY, nullptr, false, false);
    _plugin_interface._to_plug_fnc_ptr = nullptr;
    _plugin_interface._plug_data_ptr = nullptr;
  }
  notify_observers();
}

void SmevPluginViewCtrl::forget_main_plug(SmevPluginDsp &main_plug) {
  if (_main_plug_ptr == &main_plug) {
    _main_plug_ptr = nullptr;
  }
}

const kiv::sys::FileRef &SmevPluginViewCtrl::do_get_lib_file_ref() const {
  return _plugin_factory_sptr->get_lib_file_ref();
}

int SmevPluginViewCtrl::do_init() {
  const int ret = _cmd_sender.send_simple_command(Plugin::CmdPlug::INIT, nullptr, true, false);
  if (kiv::pibase::Tools::not_imp_success(ret) == 0) {
    _state = PluginViewCtrl::State_INITIALIZED;
  }
  return ret;
}

int SmevPluginViewCtrl::do_restore() {
  const int ret = _cmd_sender.send_simple_command(Plugin::CmdPlug::RESTORE, nullptr, true, false);
  _state = PluginViewCtrl::State_CREATED;
  return ret;
}

int SmevPluginViewCtrl::do_load_state(const StateNode *head_ptr) { return _plugin_helper.load_state(head_ptr); }

int SmevPluginViewCtrl::do_save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size,
                                      const StateNode *&head_ptr) {
  return _plugin_helper.save_state(chunk, max_size, head_ptr);
}

int SmevPluginViewCtrl::do_connect(kiv::pibase::BidirComPoint &main_point, const char *main_plugin_id_0) {
  if (_main_plug_ptr != nullptr) {
    _main_plug_ptr->detach_view_ctrl(*this);
  }
  _main_plug_ptr = nullptr;
  // Registers only with a DSP proxy that owns this very point.
  if (main_point._to_host_fnc_ptr == &SmevPluginDsp::plugin_callback_static && main_point._host_data_ptr != nullptr) {
    auto *dsp_ptr = static_cast<SmevPluginDsp *>(main_point._host_data_ptr);
    if (&dsp_ptr->use_com_point() == &main_point) {
      _main_plug_ptr = dsp_ptr;
      _main_plug_ptr->attach_view_ctrl(*this);
    }
  }
  PluginViewCtrl::CmdPlug::Connect rec{&main_point, main_plugin_id_0};
  const int ret = _cmd_sender.send_simple_command(PluginViewCtrl::CmdPlug::CONNECT, &rec, true, false);
  if (kiv::pibase::Tools::not_imp_success(ret) != 0 && _main_plug_ptr != nullptr) {
    _main_plug_ptr->detach_view_ctrl(*this);
    _main_plug_ptr = nullptr;
  }
  return ret;
}

int SmevPluginViewCtrl::do_open_gui(void *context_ptr, const char *platform_0) {
  PluginViewCtrl::CmdPlug::OpenGui rec{context_ptr, platform_0};
  return _cmd_sender.send_simple_command(PluginViewCtrl::CmdPlug::OPEN_GUI, &rec, true, false);
}

int SmevPluginViewCtrl::do_close_gui() {
  return _cmd_sender.send_simple_command(PluginViewCtrl::CmdPlug::CLOSE_GUI, nullptr, true, false);
}

int SmevPluginViewCtrl::do_get_gui_size(int &width, int &height) {
  PluginViewCtrl::CmdPlug::GetGuiSize rec{0, 0};
  const int ret = _cmd_sender.send_simple_command(PluginViewCtrl::CmdPlug::GET_GUI_SIZE, &rec, true, false);
  if (ret == kiv::pibase::Err_OK) {
    width = rec.width;
    height = rec.height;
  }
  return ret;
}

int SmevPluginViewCtrl::do_negotiate_gui_size(int &width, int &height, bool set_flag) {
  PluginViewCtrl::CmdPlug::NegotiateGuiSize rec{width, height, set_flag ? 1 : 0};
  const int ret = _cmd_sender.send_simple_command(PluginViewCtrl::CmdPlug::NEGOTIATE_GUI_SIZE, &rec, true, false);
  if (ret == kiv::pibase::Err_OK) {
    width = rec.width;
    height = rec.height;
  }
  return ret;
}

int SmevPluginViewCtrl::do_report_param_change(const kiv::smev::ParamLocation &loc, double val) {
  PluginViewCtrl::CmdPlug::ReportParamChange rec{loc, val};
  return _cmd_sender.send_simple_command(PluginViewCtrl::CmdPlug::REPORT_PARAM_CHANGE, &rec, true, false);
}

int SmevPluginViewCtrl::plugin_callback_static(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *data_ptr) {
  if (com_ptr == nullptr || com_ptr->_host_data_ptr == nullptr) {
    KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback_static(): data corrupted - _host_data_ptr is null.\n");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  // Only the address is formed: a foreign pointer is never read through.
  auto *proxy_ptr = static_cast<SmevPluginViewCtrl *>(com_ptr->_host_data_ptr);
  if (&proxy_ptr->_plugin_interface != com_ptr) {
    KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback_static(): data corrupted - object addresses are not consistent.\n");
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  return proxy_ptr->plugin_callback(cmd, data_ptr);
}

int SmevPluginViewCtrl::plugin_callback(int cmd, void *data_ptr) {
  SmevPluginViewCtrlCbInterface *cb_ptr = _callback_addr.use_safe();
  if (cb_ptr == nullptr) {
    KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback(): Error - callback not set yet.");
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
  auto null_rec = [](const char *line_0, bool rt_flag) {
    if (rt_flag) {
      KIV_LOG_CACHE(LEVEL_ERR, "%1%", line_0);
    } else {
      KIV_LOG(LEVEL_ERR, "%1%", line_0);
    }
    return int(kiv::pibase::Err_GENERIC_FAILURE);
  };
  switch (cmd) {
  case Component::Cmd::REPORT_ERROR: {
    if (data_ptr == nullptr) {
      return null_rec("cb_report_error(): null pointer.", true);
    }
    const auto &rec = *static_cast<const Component::Cmd::ReportError *>(data_ptr);
    return cb_ptr->report_error((rec.txt_0 != nullptr) ? rec.txt_0 : "");
  }
  case Component::Cmd::DESCRIBE: {
    if (data_ptr == nullptr) {
      return null_rec("cb_describe(): null pointer.", false);
    }
    auto &rec = *static_cast<Component::Cmd::Describe *>(data_ptr);
    return cb_ptr->describe(rec.data_ptr, rec.max_data_len);
  }
  case Component::Cmd::GET_VENDOR_SPECIFIC_DATA: {
    if (data_ptr == nullptr) {
      return null_rec("cb_get_vendor_specific_data(): null pointer.", false);
    }
    auto &rec = *static_cast<Component::Cmd::GetVendorSpecificData *>(data_ptr);
    return cb_ptr->get_vendor_specific_data(rec.custom_ptr);
  }
  case Component::Cmd::GET_CALL_CONTEXT: {
    if (data_ptr == nullptr) {
      return null_rec("cb_get_call_context(): null pointer.", false);
    }
    auto &rec = *static_cast<Component::Cmd::GetCallContext *>(data_ptr);
    return cb_ptr->get_call_context(rec.data_ptr, rec.max_data_size, rec.magic_code);
  }
  case Plugin::CmdHost::SIGNAL_STATE_CHANGE:
    return cb_ptr->signal_state_change();
  case Plugin::CmdHost::SIGNAL_PIN_CONF_CHANGE:
    return cb_ptr->signal_pin_conf_change();
  case Plugin::CmdHost::GET_TRANSPORT_POSITION: {
    if (data_ptr == nullptr) {
      return null_rec("cb_get_transport_position(): null pointer.", true);
    }
    auto &rec = *static_cast<Plugin::CmdHost::GetTransportPosition *>(data_ptr);
    return cb_ptr->get_transport_position(rec.loc);
  }
  case PluginViewCtrl::CmdHost::CHANGE_GUI_SIZE: {
    if (data_ptr == nullptr) {
      return null_rec("cb_change_gui_size(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::ChangeGuiSize *>(data_ptr);
    return cb_ptr->change_gui_size(rec.width, rec.height);
  }
  case PluginViewCtrl::CmdHost::EDIT_PARAM: {
    if (data_ptr == nullptr) {
      return null_rec("cb_edit_param(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::EditParam *>(data_ptr);
    return cb_ptr->edit_param(rec.loc, rec.edit_flag != 0);
  }
  case PluginViewCtrl::CmdHost::SET_PARAM: {
    if (data_ptr == nullptr) {
      return null_rec("cb_set_param(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::SetParam *>(data_ptr);
    return cb_ptr->set_param(rec.loc, rec.val);
  }
  case PluginViewCtrl::CmdHost::GET_PARAM: {
    if (data_ptr == nullptr) {
      return null_rec("cb_get_param(): null pointer.", true);
    }
    auto &rec = *static_cast<PluginViewCtrl::CmdHost::GetParam *>(data_ptr);
    double val = rec.val;
    const int ret = cb_ptr->get_param(rec.loc, val);
    rec.val = val;
    return ret;
  }
  case PluginViewCtrl::CmdHost::REQUEST_PARAM_AUTOMATION: {
    if (data_ptr == nullptr) {
      return null_rec("cb_request_param_automation(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::RequestParamAutomation *>(data_ptr);
    return cb_ptr->request_param_automation(rec.loc, PluginViewCtrl::ReqParAutoAction(rec.action_code));
  }
  default:
    KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback(): Call to a unknown or not-implemented host opcode: 0x%1X%.",
                  static_cast<unsigned>(cmd));
    return kiv::pibase::Err_NOT_IMPLEMENTED;
  }
}

} // namespace kiv::lurn
