#include "kiv/tessor/genlib/vocod/VocodPiDsp.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <utility>

namespace kiv::tessor::genlib::vocod {

VocodPiDsp::VocodPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : PiDspGlobalParams(bdcp, factory, std::move(plug_id)),
      _pin_nego(2, kiv::gesk::PinNego1N1NSidechain::Mode_AS_INPUT, 2) {
  kiv::dsp::BasicMixing::setup();
  _desc_pin_conf_list.add_conf(0x11, 0x1, 0, 0, "Mono");
  _desc_pin_conf_list.add_conf(0x22, 0x2, 0, 0, "Stereo");
  _desc_pin_conf_list.add_conf(0x44, 0x4, 0, 0, "Quad");
  _desc_pin_conf_list.add_conf(0x66, 0x6, 0, 0, "5.1");
  _desc_pin_conf_list.add_conf(0x88, 0x8, 0, 0, "7.1");

  _sil_opt.set_pin_conf(2, 1);
  _sil_opt.set_tail_spl(0);
  _sil_opt.set_tail_sec(TAIL_SEC);
  _dsp.set_nbr_chn(2, 2);

  _dsp.use_param_desc_list().copy_to_desc(_desc_param_list, kiv::smev::ParamScope_GLOBAL);
  _param_chunk.add_port(_dsp.use_param_val_list(), kiv::smev::ParamScope_GLOBAL, 0);
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Voice\nVoice input\nVoice input (modulator)");
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Music\nMusic input\nMusic input (carrier)");
  _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
}

int VocodPiDsp::do_plug_set_process_block_len(int /*min_nbr_spl*/, int max_nbr_spl) {
  _dsp.set_max_proc_len(max_nbr_spl);
  return 0;
}

int VocodPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int VocodPiDsp::do_plug_set_sample_freq(double sample_freq) {
  _dsp.set_sample_freq(sample_freq);
  _sil_opt.set_sample_freq(sample_freq);
  return 0;
}

int VocodPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  return _pin_nego.get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int VocodPiDsp::do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                         PinConfNego &result) {
  return _pin_nego.negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
}

int VocodPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  const int ret = _pin_nego.set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  if (ret == 0) {
    _dsp.set_nbr_chn(_pin_nego.get_nbr_chn(), _pin_nego.get_nbr_chn_sc());
    _sil_opt.set_pin_conf(2, 1);
  }
  return ret;
}

int VocodPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  process_block_with_events(info, nbr_spl);
  return 0;
}

void VocodPiDsp::proc_evt(const Event &evt) {
  start_param_ramp(evt, "VocodPiDsp::proc_evt()");
}

void VocodPiDsp::proc_spl(long beg, long end) {
  const ProcessInfo &info = _sil_opt.use_proc_info();
  const kiv::smev::PluginDsp::PinData *const pin_in_arr = info.port[kiv::smev::PinDir_IN].pin_ptr;
  _dsp.process_block(_sil_opt.is_audio_proc_req(), info.port[kiv::smev::PinDir_OUT].pin_ptr->buf_list_ptr,
                      pin_in_arr[0].buf_list_ptr, pin_in_arr[1].buf_list_ptr, beg, end);
}

int VocodPiDsp::do_plug_clear_buffers() {
  _dsp.clear_buffers();
  _sil_opt.clear_buffers();
  return 0;
}

} // namespace kiv::tessor::genlib::vocod
