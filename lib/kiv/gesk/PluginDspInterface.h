#pragma once

#include "kiv/gesk/PluginCommonInterface.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PinDir.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// The contract of a signal-processing plug-in. plug_process runs on an audio
// thread; the host never calls configuration operations of an instance
// concurrently with its processing. Conversions name a parameter by scope and
// index only; values exchanged as text are the parameter's public value
// (normalised or natural, as its description says).
class PluginDspInterface : public PluginCommonInterface {
public:
  using ParamScope = kiv::smev::ParamScope;
  using PinDir = kiv::smev::PinDir;
  using AudioConf = kiv::smev::PluginDsp::AudioConf;
  using ProcessInfo = kiv::smev::PluginDsp::ProcessInfo;
  using ProcessMode = kiv::smev::PluginDsp::ProcessMode;
  using PinConfNego = kiv::smev::PluginDsp::PinConfNego;
  using Event = kiv::smev::PluginDsp::Event;

  int plug_activate() { return do_plug_activate(); }
  int plug_deactivate() { return do_plug_deactivate(); }
  // state: 1 when a name was written, 0 when the pin has none.
  int plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
    return do_plug_get_audio_pin_name(pin, dir, name, max_name_len, state);
  }
  int plug_set_process_block_len(int min_nbr_spl, int max_nbr_spl) {
    return do_plug_set_process_block_len(min_nbr_spl, max_nbr_spl);
  }
  int plug_set_sample_freq(double sample_freq) { return do_plug_set_sample_freq(sample_freq); }
  int plug_get_process_latency(long &nbr_spl) { return do_plug_get_process_latency(nbr_spl); }
  int plug_set_audio_output_latency(long latency) { return do_plug_set_audio_output_latency(latency); }
  int plug_get_tail_size(long &nbr_spl) { return do_plug_get_tail_size(nbr_spl); }
  int plug_set_process_mode(ProcessMode mode) { return do_plug_set_process_mode(mode); }
  int plug_adjust_out_event_buffer(long &max_nbr_events) { return do_plug_adjust_out_event_buffer(max_nbr_events); }
  int plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
    return do_plug_get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  }
  // The plug-in may change the proposal in place.
  int plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out, PinConfNego &result) {
    return do_plug_negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
  }
  int plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
    return do_plug_set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  }
  int plug_connect_audio_pin_async(int pin, PinDir dir, bool connection_flag) {
    return do_plug_connect_audio_pin_async(pin, dir, connection_flag);
  }
  int plug_set_audio_quality(double quality) { return do_plug_set_audio_quality(quality); }
  // Audio thread.
  int plug_process(ProcessInfo &info, long nbr_spl) { return do_plug_process(info, nbr_spl); }
  int plug_clear_buffers() { return do_plug_clear_buffers(); }
  int plug_get_param_val(ParamScope scope, int element, int index, double &val) {
    return do_plug_get_param_val(scope, element, index, val);
  }
  int plug_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) {
    return do_plug_conv_param_norm_to_nat(scope, index, norm, nat);
  }
  int plug_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) {
    return do_plug_conv_param_nat_to_norm(scope, index, nat, norm);
  }
  int plug_conv_param_to_str(ParamScope scope, int index, double val, char *txt, long max_txt_len) {
    return do_plug_conv_param_to_str(scope, index, val, txt, max_txt_len);
  }
  int plug_conv_param_from_str(ParamScope scope, int index, const char *txt, double &val) {
    return do_plug_conv_param_from_str(scope, index, txt, val);
  }

  int host_send_events_sync(const Event **evt_arr, long nbr_evt) { return do_host_send_events_sync(evt_arr, nbr_evt); }
  int host_get_unique_note_id(int &note_id) { return do_host_get_unique_note_id(note_id); }
  int host_signal_displayed_data_change() { return do_host_signal_displayed_data_change(); }

protected:
  // Each default answers -1 (not implemented) and touches nothing, except the
  // two pure operations that every processor supplies.
  virtual int do_plug_activate();
  virtual int do_plug_deactivate();
  virtual int do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state);
  virtual int do_plug_set_process_block_len(int min_nbr_spl, int max_nbr_spl);
  virtual int do_plug_set_sample_freq(double sample_freq);
  virtual int do_plug_get_process_latency(long &nbr_spl);
  virtual int do_plug_set_audio_output_latency(long latency);
  virtual int do_plug_get_tail_size(long &nbr_spl);
  virtual int do_plug_set_process_mode(ProcessMode mode);
  virtual int do_plug_adjust_out_event_buffer(long &max_nbr_events);
  virtual int do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) = 0;
  virtual int do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                         PinConfNego &result);
  virtual int do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out);
  virtual int do_plug_connect_audio_pin_async(int pin, PinDir dir, bool connection_flag);
  virtual int do_plug_set_audio_quality(double quality);
  virtual int do_plug_process(ProcessInfo &info, long nbr_spl) = 0;
  virtual int do_plug_clear_buffers();
  virtual int do_plug_get_param_val(ParamScope scope, int element, int index, double &val);
  virtual int do_plug_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat);
  virtual int do_plug_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm);
  virtual int do_plug_conv_param_to_str(ParamScope scope, int index, double val, char *txt, long max_txt_len);
  virtual int do_plug_conv_param_from_str(ParamScope scope, int index, const char *txt, double &val);
  virtual int do_host_send_events_sync(const Event **evt_arr, long nbr_evt);
  virtual int do_host_get_unique_note_id(int &note_id);
  virtual int do_host_signal_displayed_data_change();
};

} // namespace kiv::gesk
