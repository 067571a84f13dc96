#include "kiv/gesk/PluginDspInterface.h"

#include "kiv/pibase/Err.h"

namespace kiv::gesk {

int PluginDspInterface::do_plug_activate() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_deactivate() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_get_audio_pin_name(int /*pin*/, PinDir /*dir*/, char * /*name*/, int /*max_name_len*/,
                                                   int & /*state*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_set_process_block_len(int /*min_nbr_spl*/, int /*max_nbr_spl*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_set_sample_freq(double /*sample_freq*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_get_process_latency(long & /*nbr_spl*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_set_audio_output_latency(long /*latency*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_get_tail_size(long & /*nbr_spl*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_set_process_mode(ProcessMode /*mode*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_adjust_out_event_buffer(long & /*max_nbr_events*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_negotiate_pin_conf(AudioConf & /*conf*/, int & /*nbr_data_pins_in*/,
                                                   int & /*nbr_data_pins_out*/, PinConfNego & /*result*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_set_pin_conf(const AudioConf & /*conf*/, int /*nbr_data_pins_in*/,
                                             int /*nbr_data_pins_out*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_connect_audio_pin_async(int /*pin*/, PinDir /*dir*/, bool /*connection_flag*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_set_audio_quality(double /*quality*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_clear_buffers() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_plug_get_param_val(ParamScope /*scope*/, int /*element*/, int /*index*/, double & /*val*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_conv_param_norm_to_nat(ParamScope /*scope*/, int /*index*/, double /*norm*/,
                                                       double & /*nat*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_conv_param_nat_to_norm(ParamScope /*scope*/, int /*index*/, double /*nat*/,
                                                       double & /*norm*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_conv_param_to_str(ParamScope /*scope*/, int /*index*/, double /*val*/, char * /*txt*/,
                                                  long /*max_txt_len*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_plug_conv_param_from_str(ParamScope /*scope*/, int /*index*/, const char * /*txt*/,
                                                    double & /*val*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_host_send_events_sync(const Event ** /*evt_arr*/, long /*nbr_evt*/) {
  return kiv::pibase::Err_NOT_IMPLEMENTED;
}

int PluginDspInterface::do_host_get_unique_note_id(int & /*note_id*/) { return kiv::pibase::Err_NOT_IMPLEMENTED; }

int PluginDspInterface::do_host_signal_displayed_data_change() { return kiv::pibase::Err_NOT_IMPLEMENTED; }

} // namespace kiv::gesk
