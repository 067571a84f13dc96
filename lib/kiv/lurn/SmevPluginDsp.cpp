#include "kiv/lurn/SmevPluginDsp.h"

#include "kiv/lurn/PluginFactory.h"
#include "kiv/lurn/SmevCallbackTools.h"
#include "kiv/lurn/SmevPluginViewCtrl.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/pibase/Tools.h"
#include "kiv/smev/Component.h"
#include "kiv/smev/Err.h"
#include "kiv/smev/Plugin.h"
#include "kiv/txt/utf8/Codec8.h"

#include <cstring>

namespace kiv::lurn {

namespace {

using kiv::smev::Component;
using kiv::smev::Plugin;
using kiv::smev::PluginDsp;

constexpr int LEVEL_ERR = kiv::odbg::Debugger::Level_ERROR;
constexpr int TXT_BUF_SIZE = 1024;
constexpr int TXT_MAX_LEN = TXT_BUF_SIZE - 1;

} // namespace

SmevPluginDsp::SmevPluginDsp(const kiv::mem::SharedPtr<PluginFactory> &factory_sptr, const std::string &unique_id)
    : SmevComponentMixin(_plugin_interface, _cmd_sender), _plugin_interface{&plugin_callback_static, nullptr, this,
                                                                            nullptr},
      _plugin_factory_sptr(factory_sptr), _state(PluginDsp::State_CREATED), _cmd_sender(_plugin_interface),
      _plugin_helper(unique_id, _plugin_interface, _cmd_sender) {}

SmevPluginDsp::~SmevPluginDsp() {
  if (!_viewctrl_set.empty()) {
    KIV_LOG(LEVEL_ERR, "dtor(): %1% View/Controller plug-in(s) still connected.", int(_viewctrl_set.size()));
    // They would otherwise reach back into this proxy when they go.
    for (SmevPluginViewCtrl *view_ctrl_ptr : _viewctrl_set) {
      view_ctrl_ptr->forget_main_plug(*this);
    }
    _viewctrl_set.clear();
  }
  const int state = _state;
  if (state != PluginDsp::State_CREATED) {
    KIV_LOG(LEVEL_ERR, "dtor(): Plug-in destructed in state %1%, that's not fair!", state);
  }
  if (_plugin_interface._to_plug_fnc_ptr != nullptr) {
    _cmd_sender.send_simple_command(Component::CmdComp::DESTROY, nullptr, false, false);
    _plugin_interface._to_plug_fnc_ptr = nullptr;
    _plugin_interface._plug_data_ptr = nullptr;
  }
  notify_observers();
}

void SmevPluginDsp::attach_view_ctrl(SmevPluginViewCtrl &view_ctrl) { _viewctrl_set.insert(&view_ctrl); }

void SmevPluginDsp::detach_view_ctrl(SmevPluginViewCtrl &view_ctrl) { _viewctrl_set.erase(&view_ctrl); }

const kiv::sys::FileRef &SmevPluginDsp::do_get_lib_file_ref() const {
  return _plugin_factory_sptr->get_lib_file_ref();
}

int SmevPluginDsp::do_init() {
  const int ret = _cmd_sender.send_simple_command(Plugin::CmdPlug::INIT, nullptr, true, false);
  if (kiv::pibase::Tools::not_imp_success(ret) == 0) {
    _state = PluginDsp::State_INITIALIZED;
  }
  return ret;
}

int SmevPluginDsp::do_restore() {
  _state = PluginDsp::State_CREATED;
  return _cmd_sender.send_simple_command(Plugin::CmdPlug::RESTORE, nullptr, true, false);
}

int SmevPluginDsp::do_load_state(const StateNode *head_ptr) { return _plugin_helper.load_state(head_ptr); }

int SmevPluginDsp::do_save_state(std::vector<std::uint8_t> &chunk, std::int64_t &max_size,
                                 const StateNode *&head_ptr) {
  return _plugin_helper.save_state(chunk, max_size, head_ptr);
}

int SmevPluginDsp::do_activate() {
  if (_plugin_interface._to_plug_fnc_ptr == nullptr) {
    return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::ACTIVATE, nullptr, true, false);
  }
  const int ret = _plugin_interface._to_plug_fnc_ptr(&_plugin_interface, PluginDsp::CmdPlug::ACTIVATE, nullptr);
  if (kiv::pibase::Tools::not_imp_success(ret) != 0) {
    _cmd_sender.dump_error(ret, PluginDsp::CmdPlug::ACTIVATE, false);
  } else {
    _state = PluginDsp::State_ACTIVATED;
  }
  return ret;
}

int SmevPluginDsp::do_deactivate() {
  _state = PluginDsp::State_INITIALIZED;
  if (_plugin_interface._to_plug_fnc_ptr == nullptr) {
    return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::DEACTIVATE, nullptr, true, false);
  }
  const int ret = _plugin_interface._to_plug_fnc_ptr(&_plugin_interface, PluginDsp::CmdPlug::DEACTIVATE, nullptr);
  if (kiv::pibase::Tools::not_imp_success(ret) != 0) {
    _cmd_sender.dump_error(ret, PluginDsp::CmdPlug::DEACTIVATE, false);
  }
  return ret;
}

int SmevPluginDsp::take_txt(std::string &txt, int ret, int cmd, char *buf) {
  if (ret == kiv::pibase::Err_NOT_IMPLEMENTED) {
    return ret;
  }
  if (ret == kiv::smev::Err_NO_ROOM) {
    KIV_LOG(LEVEL_ERR, "%1%: no room enough to store the string", SmevCmdSender::get_cmd_txt(cmd));
    return ret;
  }
  if (ret != kiv::pibase::Err_OK) {
    _cmd_sender.dump_error(ret, cmd, false);
    return ret;
  }
  // The plug-in may have filled the whole buffer.
  buf[TXT_MAX_LEN] = '\0';
  const int chk = kiv::txt::utf8::Codec8::check_string_valid(buf);
  if (chk != 0) {
    KIV_LOG(LEVEL_ERR, "%1%: Bad UTF-8 format error %2%", SmevCmdSender::get_cmd_txt(cmd), chk);
    return kiv::smev::Err_BAD_UTF8;
  }
  txt.assign(buf, std::strlen(buf));
  return ret;
}

int SmevPluginDsp::do_get_audio_pin_name(int pin, PinDir dir, std::string &name, bool &name_flag) {
  char buf[TXT_BUF_SIZE] = {};
  PluginDsp::CmdPlug::GetAudioPinName rec{pin, int(dir), buf, TXT_MAX_LEN, 0};
  int ret = kiv::pibase::Err_GENERIC_FAILURE;
  if (_plugin_interface._to_plug_fnc_ptr == nullptr) {
    ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME, &rec, true, false);
  } else {
    ret = _plugin_interface._to_plug_fnc_ptr(&_plugin_interface, PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME, &rec);
  }
  if (rec.state == 0) {
    name_flag = false;
    return ret;
  }
  name_flag = true;
  return take_txt(name, ret, PluginDsp::CmdPlug::GET_AUDIO_PIN_NAME, buf);
}

int SmevPluginDsp::do_set_process_block_len(int min_nbr_spl, int max_nbr_spl) {
  PluginDsp::CmdPlug::SetProcessBlockLen rec{min_nbr_spl, max_nbr_spl};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::SET_PROCESS_BLOCK_LEN, &rec, true, false);
}

int SmevPluginDsp::do_set_sample_freq(double sample_freq) {
  PluginDsp::CmdPlug::SetSampleFreq rec{sample_freq};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::SET_SAMPLE_FREQ, &rec, true, false);
}

int SmevPluginDsp::do_get_process_latency(int &nbr_spl) {
  PluginDsp::CmdPlug::GetProcessLatency rec{-1};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::GET_PROCESS_LATENCY, &rec, true, false);
  if (ret == kiv::pibase::Err_NOT_IMPLEMENTED) {
    nbr_spl = 0;
    return ret;
  }
  if (rec.nbr_spl < 0 || rec.nbr_spl > MAX_LATENCY) {
    KIV_LOG(LEVEL_ERR, "get_process_latency(): Plug-in returned wrong value: %1% samples.", rec.nbr_spl);
    nbr_spl = (rec.nbr_spl < 0) ? 0 : MAX_LATENCY;
  } else {
    nbr_spl = rec.nbr_spl;
  }
  return ret;
}

int SmevPluginDsp::do_set_audio_output_latency(int nbr_spl) {
  PluginDsp::CmdPlug::SetAudioOutputLatency rec{nbr_spl};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::SET_AUDIO_OUTPUT_LATENCY, &rec, true, false);
}

int SmevPluginDsp::do_get_tail_size(int &nbr_spl) {
  PluginDsp::CmdPlug::GetTailSize rec{0};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::GET_TAIL_SIZE, &rec, true, false);
  nbr_spl = rec.nbr_spl;
  return ret;
}

int SmevPluginDsp::do_set_process_mode(ProcessMode mode) {
  PluginDsp::CmdPlug::SetProcessMode rec{int(mode)};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::SET_PROCESS_MODE, &rec, true, false);
}

int SmevPluginDsp::do_adjust_out_event_buffer(int max_nbr_events) {
  PluginDsp::CmdPlug::AdjustOutEventBuffer rec{max_nbr_events};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::ADJUST_OUT_EVENT_BUFFER, &rec, true, false);
}

int SmevPluginDsp::do_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  PluginDsp::CmdPlug::GetPinConf rec{{conf, nbr_data_pins_in, nbr_data_pins_out}};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::GET_PIN_CONF, &rec, false, false);
  if (ret == kiv::pibase::Err_OK) {
    conf = rec.conf.audio;
    nbr_data_pins_in = rec.conf.nbr_data_pins_in;
    nbr_data_pins_out = rec.conf.nbr_data_pins_out;
  }
  return ret;
}

int SmevPluginDsp::do_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                         PinConfNego &result) {
  PluginDsp::CmdPlug::NegotiatePinConf rec{{conf, nbr_data_pins_in, nbr_data_pins_out},
                                           PluginDsp::PinConfNego_UNACCEPTABLE};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::NEGOTIATE_PIN_CONF, &rec, true, false);
  result = PinConfNego(rec.result);
  if (ret != kiv::pibase::Err_OK) {
    return ret;
  }
  if (rec.result < PluginDsp::PinConfNego_ACCEPTED || rec.result > PluginDsp::PinConfNego_UNACCEPTABLE) {
    KIV_LOG(LEVEL_ERR, "do_negotiate_pin_conf(): Plug-in returned wrong result: %1%", rec.result);
  } else if (rec.result == PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED) {
    conf = rec.conf.audio;
    nbr_data_pins_in = rec.conf.nbr_data_pins_in;
    nbr_data_pins_out = rec.conf.nbr_data_pins_out;
  }
  return kiv::pibase::Err_OK;
}

int SmevPluginDsp::do_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  PluginDsp::CmdPlug::SetPinConf rec{{conf, nbr_data_pins_in, nbr_data_pins_out}};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::SET_PIN_CONF, &rec, false, false);
}

int SmevPluginDsp::do_connect_audio_pin_async(int pin, PinDir dir, bool connected_flag) {
  PluginDsp::CmdPlug::ConnectAudioPinAsync rec{pin, int(dir), std::uint8_t(connected_flag ? 1 : 0)};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::CONNECT_AUDIO_PIN_ASYNC, &rec, true, false);
}

int SmevPluginDsp::do_set_audio_quality(double quality) {
  PluginDsp::CmdPlug::SetAudioQuality rec{quality};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::SET_AUDIO_QUALITY, &rec, true, true);
}

int SmevPluginDsp::do_process(const ProcessInfo &info, int nbr_spl) {
  PluginDsp::CmdPlug::Process rec{info, nbr_spl};
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::PROCESS, &rec, false, true);
}

int SmevPluginDsp::do_clear_buffers() {
  return _cmd_sender.send_simple_command(PluginDsp::CmdPlug::CLEAR_BUFFERS, nullptr, true, true);
}

int SmevPluginDsp::do_get_param_val(ParamScope scope, int element, int index, double &val) {
  PluginDsp::CmdPlug::GetParamVal rec{{int(scope), element, index}, val};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::GET_PARAM_VAL, &rec, true, false);
  val = rec.val;
  return ret;
}

int SmevPluginDsp::do_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) {
  PluginDsp::CmdPlug::ConvParamNorm rec{0.0, norm, {int(scope), 0, index}};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::CONV_PARAM_NORM_TO_NAT, &rec, true, false);
  if (ret == kiv::pibase::Err_OK) {
    nat = rec.nat_val;
  }
  return ret;
}

int SmevPluginDsp::do_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) {
  PluginDsp::CmdPlug::ConvParamNorm rec{nat, 0.0, {int(scope), 0, index}};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::CONV_PARAM_NAT_TO_NORM, &rec, true, false);
  if (ret == kiv::pibase::Err_OK) {
    norm = rec.norm_val;
  }
  return ret;
}

int SmevPluginDsp::do_conv_param_to_str(ParamScope scope, int index, double val, std::string &txt, int max_len) {
  char buf[TXT_BUF_SIZE] = {};
  const int limit = (max_len >= TXT_MAX_LEN || max_len < 0) ? TXT_MAX_LEN : max_len;
  PluginDsp::CmdPlug::ConvParamToStr rec{{int(scope), 0, index}, val, buf, limit};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::CONV_PARAM_TO_STR, &rec, true, false);
  return take_txt(txt, ret, PluginDsp::CmdPlug::CONV_PARAM_TO_STR, buf);
}

int SmevPluginDsp::do_conv_param_from_str(ParamScope scope, int index, const std::string &txt, double &val) {
  const int chk = kiv::txt::utf8::Codec8::check_string_valid(txt);
  if (chk != 0) {
    KIV_LOG(LEVEL_ERR, "conv_param_str_to_nat(): UTF-8 format error %1%", chk);
    return kiv::smev::Err_BAD_UTF8;
  }
  PluginDsp::CmdPlug::ConvParamFromStr rec{{int(scope), 0, index}, 0.0, txt.c_str()};
  const int ret = _cmd_sender.send_simple_command(PluginDsp::CmdPlug::CONV_PARAM_FROM_STR, &rec, true, false);
  if (ret == kiv::pibase::Err_OK) {
    val = rec.val;
  }
  return ret;
}

int SmevPluginDsp::plugin_callback_static(kiv::pibase::BidirComPoint *com_ptr, int cmd, void *data_ptr) {
  SmevPluginDsp *proxy_ptr = SmevCallbackTools::find_proxy(com_ptr, &SmevPluginDsp::_plugin_interface);
  return (proxy_ptr == nullptr) ? int(kiv::smev::Err_DATA_CORRUPTED) : proxy_ptr->plugin_callback(cmd, data_ptr);
}

int SmevPluginDsp::plugin_callback(int cmd, void *data_ptr) {
  PluginInstanceCbInterface *cb_ptr = _callback_addr.use_safe();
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
  case PluginDsp::CmdHost::SEND_EVENTS_SYNC: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_send_events_sync(): null pointer.", true);
    }
    const auto &rec = *static_cast<const PluginDsp::CmdHost::SendEventsSync *>(data_ptr);
    if (!rec.evt_list.check_events()) {
      return kiv::smev::Err_DATA_CORRUPTED;
    }
    return cb_ptr->send_events_sync(rec.evt_list);
  }
  case PluginDsp::CmdHost::GET_UNIQUE_NOTE_ID: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_get_unique_note_id(): null pointer.", true);
    }
    auto &rec = *static_cast<PluginDsp::CmdHost::GetUniqueNoteId *>(data_ptr);
    int note_id = -1;
    const int ret = cb_ptr->get_unique_note_id(note_id);
    rec.note_id = note_id;
    return ret;
  }
  case PluginDsp::CmdHost::SIGNAL_DISPLAYED_DATA_CHANGE:
    return cb_ptr->signal_displayed_data_change();
  case SplMgr::CmdHost::GET_SAMPLE_INFO: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_get_sample_info(): null pointer.", true);
    }
    return cb_ptr->get_sample_info(*static_cast<SplMgr::CmdHost::GetSampleInfo *>(data_ptr));
  }
  case SplMgr::CmdHost::USE_SAMPLE_CACHE: {
    if (data_ptr == nullptr) {
      return SmevCallbackTools::null_record("cb_use_sample_cache(): null pointer.", true);
    }
    return cb_ptr->use_sample_cache(*static_cast<SplMgr::CmdHost::UseSampleCache *>(data_ptr));
  }
  default:
    return SmevCallbackTools::unknown_call(cmd);
  }
}

} // namespace kiv::lurn
