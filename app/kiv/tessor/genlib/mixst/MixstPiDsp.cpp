#include "kiv/tessor/genlib/mixst/MixstPiDsp.h"

#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <cstdio>
#include <utility>

namespace kiv::tessor::genlib::mixst {

MixstPiDsp::MixstPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : PiDspGlobalParams(bdcp, factory, std::move(plug_id)), _dsp_uptr(std::make_unique<MixstDsp>()),
      _pin_nego(1, 2, kiv::gesk::PinNegoMNMN::Flags_CST_CHN) {
  std::uint64_t code = 0;
  for (int nbr_pin = 1; nbr_pin <= MAX_NBR_PIN; ++nbr_pin) {
    code = (code << 4) | 2;
    char name[16];
    std::snprintf(name, sizeof(name), (nbr_pin == 1) ? "%d pin" : "%d pins", nbr_pin);
    _desc_pin_conf_list.add_conf(code, code, 0, 0, name);
  }

  _sil_opt.set_pin_conf(1, 1);
  _sil_opt.set_tail_spl(0);
  _sil_opt.set_tail_sec(0);
  _dsp_uptr->set_nbr_pin(1);

  _dsp_uptr->use_param_desc_list().copy_to_desc(_desc_param_list, kiv::smev::ParamScope_GLOBAL);
  _param_chunk.add_port(_dsp_uptr->use_param_val_list(), kiv::smev::ParamScope_GLOBAL, 0);
  update_pin_names();
}

void MixstPiDsp::update_pin_names() {
  _pin_names.clear();
  const int nbr_pin = _pin_nego.get_nbr_pin();
  if (nbr_pin == 1) {
    _pin_names.add_pin(kiv::smev::PinDir_IN, "Input");
    _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
    return;
  }
  for (int pin = 1; pin <= nbr_pin; ++pin) {
    char name[32];
    std::snprintf(name, sizeof(name), "I%d\nInput %d", pin, pin);
    _pin_names.add_pin(kiv::smev::PinDir_IN, name);
    std::snprintf(name, sizeof(name), "O%d\nOutput %d", pin, pin);
    _pin_names.add_pin(kiv::smev::PinDir_OUT, name);
  }
}

int MixstPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int MixstPiDsp::do_plug_set_sample_freq(double sample_freq) {
  _dsp_uptr->set_sample_freq(sample_freq);
  _sil_opt.set_sample_freq(sample_freq);
  return 0;
}

int MixstPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  return _pin_nego.get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int MixstPiDsp::do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                           PinConfNego &result) {
  return _pin_nego.negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
}

int MixstPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  const int ret = _pin_nego.set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  if (ret == 0) {
    const int nbr_pin = _pin_nego.get_nbr_pin();
    _dsp_uptr->set_nbr_pin(nbr_pin);
    _sil_opt.set_pin_conf(nbr_pin, nbr_pin);
    update_pin_names();
  }
  return ret;
}

int MixstPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  process_block_with_events(info, nbr_spl);
  return 0;
}

void MixstPiDsp::proc_evt(const Event &evt) {
  start_param_ramp(evt, "MixstPiDsp::proc_evt()");
}

void MixstPiDsp::proc_spl(long beg, long end) {
  const ProcessInfo &info = _sil_opt.use_proc_info();
  _dsp_uptr->process_block(_sil_opt.is_audio_proc_req(), info.port[kiv::smev::PinDir_OUT].pin_ptr,
                           info.port[kiv::smev::PinDir_IN].pin_ptr, beg, end);
}

int MixstPiDsp::do_plug_clear_buffers() {
  _dsp_uptr->clear_buffers();
  _sil_opt.clear_buffers();
  return 0;
}

} // namespace kiv::tessor::genlib::mixst
