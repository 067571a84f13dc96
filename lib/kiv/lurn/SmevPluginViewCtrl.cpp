#include "kiv/lurn/SmevPluginViewCtrl.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/SmevCallbackTools.h"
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
  SmevPluginViewCtrl *proxy_ptr = SmevCallbackTools::find_proxy(com_ptr, &SmevPluginViewCtrl::_plugin_interface);
  return (proxy_ptr == nullptr) ? int(kiv::smev::Err_DATA_CORRUPTED) : proxy_ptr->plugin_callback(cmd, data_ptr);
}

int SmevPluginViewCtrl::plugin_callback(int cmd, void *data_ptr) {
  SmevPluginViewCtrlCbInterface *cb_ptr = _callback_addr.use_safe();
  if (cb_ptr == nullptr) {
    KIV_LOG_CACHE(LEVEL_ERR, "plugin_callback(): Error - callback not set yet.");
    return kiv::pibase::Err_GENERIC_FAILURE;
  }
  bool handled_flag = false;
  const int common_ret = SmevCallbackTools::dispatch_common(*cb_ptr, cmd, data_ptr, handled_flag);
  if (handled_flag) {
    return common_ret;
  }
  switch (cmd) {
  case PluginViewCtrl::CmdHost::CHANGE_GUI_SIZE: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_change_gui_size(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::ChangeGuiSize *>(data_ptr);
    return cb_ptr->change_gui_size(rec.width, rec.height);
  }
  case PluginViewCtrl::CmdHost::EDIT_PARAM: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_edit_param(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::EditParam *>(data_ptr);
    return cb_ptr->edit_param(rec.loc, rec.edit_flag != 0);
  }
  case PluginViewCtrl::CmdHost::SET_PARAM: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_set_param(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::SetParam *>(data_ptr);
    return cb_ptr->set_param(rec.loc, rec.val);
  }
  case PluginViewCtrl::CmdHost::GET_PARAM: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_get_param(): null pointer.", true);
    }
    auto &rec = *static_cast<PluginViewCtrl::CmdHost::GetParam *>(data_ptr);
    double val = rec.val;
    const int ret = cb_ptr->get_param(rec.loc, val);
    rec.val = val;
    return ret;
  }
  case PluginViewCtrl::CmdHost::REQUEST_PARAM_AUTOMATION: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_request_param_automation(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginViewCtrl::CmdHost::RequestParamAutomation *>(data_ptr);
    return cb_ptr->request_param_automation(rec.loc, PluginViewCtrl::ReqParAutoAction(rec.action_code));
  }
  default:
    return SmevCallbackTools::unknown_call(cmd);
  }
}

} // namespace kiv::lurn
