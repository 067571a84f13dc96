#include "kiv/tessor/genlib/idol/IdolPiDsp.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <utility>

namespace kiv::tessor::genlib::idol {

IdolPiDsp::IdolPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : PiDspGlobalParams(bdcp, factory, std::move(plug_id)), _pin_nego(2, kiv::gesk::PinNego1N1NSidechain::Mode_UNRELATED, 1) {
  struct Conf {
    std::uint64_t main;
    std::uint64_t sc;
    const char *name;
  };
  static const Conf conf_arr[] = {
      {1, 1, "Mono"},
      {2, 2, "Stereo"},
      {4, 4, "Quad"},
      {6, 6, "5.1"},
      {8, 8, "7.1"},
      {2, 1, "Stereo, mono sidechain"},
      {4, 1, "Quad, mono sidechain"},
      {6, 1, "5.1, mono sidechain"},
      {8, 1, "7.1, mono sidechain"},
      {1, 2, "Mono, stereo sidechain"},
      {4, 2, "Quad, stereo sidechain"},
      {6, 2, "5.1, stereo sidechain"},
      {8, 2, "7.1, stereo sidechain"},
  };
  kiv::dsp::BasicMixing::setup();
  for (const Conf &c : conf_arr) {
    _desc_pin_conf_list.add_conf(c.main | (c.sc << 4), c.main, 0, 0, c.name);
  }

  _sil_opt.set_pin_conf(2, 1);
  _sil_opt.set_tail_spl(0);
  _sil_opt.set_tail_sec(TAIL_SEC);
  _dsp.set_nbr_chn(2, 1);

  _dsp.use_param_desc_list().copy_to_desc(_desc_param_list, kiv::smev::ParamScope_GLOBAL);
  _param_chunk.add_port(_dsp.use_param_val_list(), kiv::smev::ParamScope_GLOBAL, 0);
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Input\nInput signal");
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Level\nLevel detector\nLevel detector (sidechain)");
  _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
}

int IdolPiDsp::do_plug_set_process_block_len(int /*min_nbr_spl*/, int max_nbr_spl) {
  _dsp.set_max_proc_len(max_nbr_spl);
  return 0;
}

int IdolPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int IdolPiDsp::do_plug_set_sample_freq(double sample_freq) {
  _dsp.set_sample_freq(sample_freq);
  _sil_opt.set_sample_freq(sample_freq);
  return 0;
}

int IdolPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  return _pin_nego.get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int IdolPiDsp::do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                         PinConfNego &result) {
  return _pin_nego.negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
}

int IdolPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  const int ret = _pin_nego.set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  if (ret == 0) {
    _dsp.set_nbr_chn(_pin_nego.get_nbr_chn(), _pin_nego.get_nbr_chn_sc());
    _sil_opt.set_pin_conf(2, 1);
  }
  return ret;
}

int IdolPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  process_block_with_events(info, nbr_spl);
  return 0;
}

void IdolPiDsp::proc_evt(const Event &evt) {
  start_param_ramp(evt, "IdolPiDsp::proc_evt()");
}

void IdolPiDsp::proc_spl(long beg, long end) {
  const ProcessInfo &info = _sil_opt.use_proc_info();
  const kiv::smev::PluginDsp::PinData *const pin_in_arr = info.port[kiv::smev::PinDir_IN].pin_ptr;
  _dsp.process_block(_sil_opt.is_audio_proc_req(), info.port[kiv::smev::PinDir_OUT].pin_ptr->buf_list_ptr,
                      pin_in_arr[0].buf_list_ptr, pin_in_arr[1].buf_list_ptr, beg, end);
}

int IdolPiDsp::do_plug_clear_buffers() {
  _dsp.clear_buffers();
  _sil_opt.clear_buffers();
  return 0;
}

} // namespace kiv::tessor::genlib::idol
