#include "kiv/gesk/HelperCallbackPluginDsp.h"

#include "kiv/gesk/HelperCallbackPlugin.h"
#include "kiv/gesk/HelperCallbackRec.h"
#include "kiv/gesk/PluginDspInterface.h"
#include "kiv/odbg/Log.h"
#include "kiv/pibase/Err.h"
#include "kiv/smev/Err.h"

namespace kiv::gesk {

namespace {

using CmdPlug = kiv::smev::PluginDsp::CmdPlug;
using kiv::pibase::Err_GENERIC_FAILURE;

int dispatch_dsp(PluginDspInterface &plug, int cmd, void *arg) {
  switch (cmd) {
  case CmdPlug::ACTIVATE:
    return plug.plug_activate();

  case CmdPlug::DEACTIVATE:
    return plug.plug_deactivate();

  case CmdPlug::GET_AUDIO_PIN_NAME:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::GetAudioPinName>(arg, cmd)) {
      int state = rec->state;
      const int ret = plug.plug_get_audio_pin_name(rec->pin, static_cast<kiv::smev::PinDir>(rec->dir), rec->name_0,
                                                   rec->max_name_len, state);
      rec->state = state;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::SET_PROCESS_BLOCK_LEN:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SetProcessBlockLen>(arg, cmd)) {
      return plug.plug_set_process_block_len(rec->min_nbr_spl, rec->max_nbr_spl);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::SET_SAMPLE_FREQ:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SetSampleFreq>(arg, cmd)) {
      return plug.plug_set_sample_freq(rec->sample_freq);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::GET_PROCESS_LATENCY:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::GetProcessLatency>(arg, cmd)) {
      long nbr_spl = rec->nbr_spl;
      const int ret = plug.plug_get_process_latency(nbr_spl);
      rec->nbr_spl = static_cast<int>(nbr_spl);
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::SET_AUDIO_OUTPUT_LATENCY:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SetAudioOutputLatency>(arg, cmd)) {
      return plug.plug_set_audio_output_latency(rec->latency);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::GET_TAIL_SIZE:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::GetTailSize>(arg, cmd)) {
      long nbr_spl = rec->nbr_spl;
      const int ret = plug.plug_get_tail_size(nbr_spl);
      rec->nbr_spl = static_cast<int>(nbr_spl);
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::SET_PROCESS_MODE:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SetProcessMode>(arg, cmd)) {
      return plug.plug_set_process_mode(static_cast<kiv::smev::PluginDsp::ProcessMode>(rec->process_mode));
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::ADJUST_OUT_EVENT_BUFFER:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::AdjustOutEventBuffer>(arg, cmd)) {
      long max_nbr_events = rec->max_nbr_events;
      const int ret = plug.plug_adjust_out_event_buffer(max_nbr_events);
      rec->max_nbr_events = static_cast<int>(max_nbr_events);
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::GET_PIN_CONF:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::GetPinConf>(arg, cmd)) {
      int nbr_in = rec->conf.nbr_data_pins_in;
      int nbr_out = rec->conf.nbr_data_pins_out;
      const int ret = plug.plug_get_pin_conf(rec->conf.audio, nbr_in, nbr_out);
      rec->conf.nbr_data_pins_in = nbr_in;
      rec->conf.nbr_data_pins_out = nbr_out;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::NEGOTIATE_PIN_CONF:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::NegotiatePinConf>(arg, cmd)) {
      int nbr_in = rec->conf.nbr_data_pins_in;
      int nbr_out = rec->conf.nbr_data_pins_out;
      auto result = static_cast<kiv::smev::PluginDsp::PinConfNego>(rec->result);
      const int ret = plug.plug_negotiate_pin_conf(rec->conf.audio, nbr_in, nbr_out, result);
      rec->conf.nbr_data_pins_in = nbr_in;
      rec->conf.nbr_data_pins_out = nbr_out;
      rec->result = result;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::SET_PIN_CONF:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SetPinConf>(arg, cmd)) {
      return plug.plug_set_pin_conf(rec->conf.audio, rec->conf.nbr_data_pins_in, rec->conf.nbr_data_pins_out);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::CONNECT_AUDIO_PIN_ASYNC:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::ConnectAudioPinAsync>(arg, cmd)) {
      return plug.plug_connect_audio_pin_async(rec->pin, static_cast<kiv::smev::PinDir>(rec->dir),
                                               rec->connection_flag != 0);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::SET_AUDIO_QUALITY:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::SetAudioQuality>(arg, cmd)) {
      return plug.plug_set_audio_quality(rec->quality);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::PROCESS:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::Process>(arg, cmd)) {
      return plug.plug_process(rec->info, rec->nbr_spl);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::CLEAR_BUFFERS:
    return plug.plug_clear_buffers();

  case CmdPlug::GET_PARAM_VAL:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::GetParamVal>(arg, cmd)) {
      double val = rec->val;
      const int ret = plug.plug_get_param_val(static_cast<kiv::smev::ParamScope>(rec->loc.scope), rec->loc.element,
                                              rec->loc.index, val);
      rec->val = val;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::CONV_PARAM_NAT_TO_NORM:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::ConvParamNorm>(arg, cmd)) {
      double norm = rec->norm_val;
      const int ret = plug.plug_conv_param_nat_to_norm(static_cast<kiv::smev::ParamScope>(rec->loc.scope),
                                                       rec->loc.index, rec->nat_val, norm);
      rec->norm_val = norm;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::CONV_PARAM_NORM_TO_NAT:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::ConvParamNorm>(arg, cmd)) {
      double nat = rec->nat_val;
      const int ret = plug.plug_conv_param_norm_to_nat(static_cast<kiv::smev::ParamScope>(rec->loc.scope),
                                                       rec->loc.index, rec->norm_val, nat);
      rec->nat_val = nat;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::CONV_PARAM_TO_STR:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::ConvParamToStr>(arg, cmd)) {
      return plug.plug_conv_param_to_str(static_cast<kiv::smev::ParamScope>(rec->loc.scope), rec->loc.index, rec->val,
                                         rec->txt_0, rec->max_txt_len);
    }
    return Err_GENERIC_FAILURE;

  case CmdPlug::CONV_PARAM_FROM_STR:
    if (auto *rec = HelperCallbackRec::use<CmdPlug::ConvParamFromStr>(arg, cmd)) {
      double val = rec->val;
      const int ret = plug.plug_conv_param_from_str(static_cast<kiv::smev::ParamScope>(rec->loc.scope), rec->loc.index,
                                                    rec->txt_0, val);
      rec->val = val;
      return ret;
    }
    return Err_GENERIC_FAILURE;

  default:
    return HelperCallbackPlugin::dispatch(plug, cmd, arg);
  }
}

} // namespace

int HelperCallbackPluginDsp::callback_from_host(kiv::pibase::BidirComPoint *com, int cmd, void *arg) {
  auto *plug_ptr = (com == nullptr) ? nullptr : static_cast<PluginDspInterface *>(com->_plug_data_ptr);
  if (plug_ptr == nullptr) {
    KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "callback_from_host(): Function pointer not set.");
    return Err_GENERIC_FAILURE;
  }
  // A plain function between libraries: nothing may be thrown through it.
  try {
    return dispatch_dsp(*plug_ptr, cmd, arg);
  } catch (...) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
            "HelperCallbackPluginDsp::callback_from_host(): Exception with opcode 0x%1X%.", static_cast<unsigned>(cmd));
    return kiv::smev::Err_EXCEPTION;
  }
}

} // namespace kiv::gesk
