#pragma once

#include "kiv/lurn/SmevComponentInterface.h"
#include "kiv/lurn/SmevPluginInterface.h"
#include "kiv/smev/ParamScope.h"
#include "kiv/smev/PinDir.h"
#include "kiv/smev/PluginDsp.h"

#include <string>

namespace kiv::lurn {

// A DSP plug-in instance as the engine drives it. process, clear_buffers and
// set_audio_quality run on audio threads: no lock, no allocation.
class SmevPluginDspInterface : public virtual SmevPluginInterface, public virtual SmevComponentInterface {
public:
  using AudioConf = kiv::smev::PluginDsp::AudioConf;
  using PinConfNego = kiv::smev::PluginDsp::PinConfNego;
  using ProcessInfo = kiv::smev::PluginDsp::ProcessInfo;
  using ProcessMode = kiv::smev::PluginDsp::ProcessMode;
  using ParamScope = kiv::smev::ParamScope;
  using PinDir = kiv::smev::PinDir;

  int activate() { return do_activate(); }
  int deactivate() { return do_deactivate(); }
  int get_audio_pin_name(int pin, PinDir dir, std::string &name, bool &name_flag) {
    return do_get_audio_pin_name(pin, dir, name, name_flag);
  }
  int set_process_block_len(int min_nbr_spl, int max_nbr_spl) {
    return do_set_process_block_len(min_nbr_spl, max_nbr_spl);
  }
  int set_sample_freq(double sample_freq) { return do_set_sample_freq(sample_freq); }
  int get_process_latency(int &nbr_spl) { return do_get_process_latency(nbr_spl); }
  int set_audio_output_latency(int nbr_spl) { return do_set_audio_output_latency(nbr_spl); }
  int get_tail_size(int &nbr_spl) { return do_get_tail_size(nbr_spl); }
  int set_process_mode(ProcessMode mode) { return do_set_process_mode(mode); }
  int adjust_out_event_buffer(int max_nbr_events) { return do_adjust_out_event_buffer(max_nbr_events); }
  int get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
    return do_get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  }
  int negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out, PinConfNego &result) {
    return do_negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
  }
  int set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
    return do_set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  }
  int connect_audio_pin_async(int pin, PinDir dir, bool connected_flag) {
    return do_connect_audio_pin_async(pin, dir, connected_flag);
  }
  int set_audio_quality(double quality) { return do_set_audio_quality(quality); }
  int process(const ProcessInfo &info, int nbr_spl) { return do_process(info, nbr_spl); }
  int clear_buffers() { return do_clear_buffers(); }
  int get_param_val(ParamScope scope, int element, int index, double &val) {
    return do_get_param_val(scope, element, index, val);
  }
  int conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) {
    return do_conv_param_norm_to_nat(scope, index, norm, nat);
  }
  int conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) {
    return do_conv_param_nat_to_norm(scope, index, nat, norm);
  }
  int conv_param_to_str(ParamScope scope, int index, double val, std::string &txt, int max_len) {
    return do_conv_param_to_str(scope, index, val, txt, max_len);
  }
  int conv_param_from_str(ParamScope scope, int index, const std::string &txt, double &val) {
    return do_conv_param_from_str(scope, index, txt, val);
  }

protected:
  virtual int do_activate() = 0;
  virtual int do_deactivate() = 0;
  virtual int do_get_audio_pin_name(int pin, PinDir dir, std::string &name, bool &name_flag) = 0;
  virtual int do_set_process_block_len(int min_nbr_spl, int max_nbr_spl) = 0;
  virtual int do_set_sample_freq(double sample_freq) = 0;
  virtual int do_get_process_latency(int &nbr_spl) = 0;
  virtual int do_set_audio_output_latency(int nbr_spl) = 0;
  virtual int do_get_tail_size(int &nbr_spl) = 0;
  virtual int do_set_process_mode(ProcessMode mode) = 0;
  virtual int do_adjust_out_event_buffer(int max_nbr_events) = 0;
  virtual int do_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) = 0;
  virtual int do_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                    PinConfNego &result) = 0;
  virtual int do_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) = 0;
  virtual int do_connect_audio_pin_async(int pin, PinDir dir, bool connected_flag) = 0;
  virtual int do_set_audio_quality(double quality) = 0;
  virtual int do_process(const ProcessInfo &info, int nbr_spl) = 0;
  virtual int do_clear_buffers() = 0;
  virtual int do_get_param_val(ParamScope scope, int element, int index, double &val) = 0;
  virtual int do_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) = 0;
  virtual int do_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) = 0;
  virtual int do_conv_param_to_str(ParamScope scope, int index, double val, std::string &txt, int max_len) = 0;
  virtual int do_conv_param_from_str(ParamScope scope, int index, const std::string &txt, double &val) = 0;
};

} // namespace kiv::lurn
