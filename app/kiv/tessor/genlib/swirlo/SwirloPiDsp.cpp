#include "kiv/tessor/genlib/swirlo/SwirloPiDsp.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/tessor/genlib/EvtPredParamGlobTempo.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <utility>

namespace kiv::tessor::genlib::swirlo {

SwirloPiDsp::SwirloPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : PiDspGlobalParams(bdcp, factory, std::move(plug_id)), _pin_nego(2, 2) {
  kiv::dsp::BasicMixing::setup();
  _desc_pin_conf_list.add_conf(1, 1, 0, 0, "Mono");
  _desc_pin_conf_list.add_conf(2, 2, 0, 0, "Stereo");
  _desc_pin_conf_list.add_conf(4, 4, 0, 0, "Quad");
  _desc_pin_conf_list.add_conf(6, 6, 0, 0, "5.1");
  _desc_pin_conf_list.add_conf(8, 8, 0, 0, "7.1");

  _sil_opt.set_pin_conf(1, 1);
  _sil_opt.set_tail_spl(0);
  _sil_opt.set_tail_sec(TAIL_SEC);
  _dsp.set_nbr_chn(2, 2);

  _dsp.use_param_desc_list().copy_to_desc(_desc_param_list, kiv::smev::ParamScope_GLOBAL);
  _param_chunk.add_port(_dsp.use_param_val_list(), kiv::smev::ParamScope_GLOBAL, 0);
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Input");
  _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
}

int SwirloPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int SwirloPiDsp::do_plug_set_sample_freq(double sample_freq) {
  _dsp.set_sample_freq(sample_freq);
  _sil_opt.set_sample_freq(sample_freq);
  return 0;
}

int SwirloPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  return _pin_nego.get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int SwirloPiDsp::do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                         PinConfNego &result) {
  return _pin_nego.negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
}

int SwirloPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  const int ret = _pin_nego.set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  if (ret != 0) {
    return ret;
  }
  _src_ptr_arr.assign(std::size_t(_pin_nego.get_nbr_chn_out()), nullptr);
  _sil_opt.set_pin_conf(1, 1);
  return _dsp.set_nbr_chn(_pin_nego.get_nbr_chn_in(), _pin_nego.get_nbr_chn_out());
}

int SwirloPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  process_block_with_events<EvtPredParamGlobTempo>(info, nbr_spl);
  return 0;
}

void SwirloPiDsp::proc_evt(const Event &evt) {
  if (evt.evt_type == kiv::smev::PluginDsp::EventType_TEMPO) {
    _dsp.set_tempo(evt.data.tempo.tempo);
    return;
  }
  start_param_ramp(evt, "SwirloPiDsp::proc_evt()");
}

void SwirloPiDsp::proc_spl(long beg, long end) {
  const ProcessInfo &info = _sil_opt.use_proc_info();
  float *const *src_arr = info.port[kiv::smev::PinDir_IN].pin_ptr->buf_list_ptr;
  const float *const *src_list = src_arr;
  if (_pin_nego.get_nbr_chn_in() == 1 && _src_ptr_arr.size() > 1) {
    // One input feeds every output channel.
    std::fill(_src_ptr_arr.begin(), _src_ptr_arr.end(), src_arr[0]);
    src_list = _src_ptr_arr.data();
  }
  _dsp.process_block(_sil_opt.is_audio_proc_req(), info.port[kiv::smev::PinDir_OUT].pin_ptr->buf_list_ptr, src_list,
                     beg, end);
}

int SwirloPiDsp::do_plug_clear_buffers() {
  _dsp.clear_buffers();
  _sil_opt.clear_buffers();
  return 0;
}

} // namespace kiv::tessor::genlib::swirlo
