#include "kiv/tessor/genlib/peq/PEqPiDsp.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/gesk/EventExtractor.h"
#include "kiv/gesk/EvtCompLtTimestamp.h"
#include "kiv/gesk/EvtPredParamGlob.h"
#include "kiv/gesk/ProcLoop.h"
#include "kiv/odbg/Log.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <utility>

namespace kiv::tessor::genlib::peq {

PEqPiDsp::PEqPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : PiDspGlobalParams(bdcp, factory, std::move(plug_id)), _pin_nego(2) {
  kiv::dsp::BasicMixing::setup();
  _desc_pin_conf_list.add_conf(1, 1, 0, 0, "Mono");
  _desc_pin_conf_list.add_conf(2, 2, 0, 0, "Stereo");
  _desc_pin_conf_list.add_conf(4, 4, 0, 0, "Quad");
  _desc_pin_conf_list.add_conf(6, 6, 0, 0, "5.1");
  _desc_pin_conf_list.add_conf(8, 8, 0, 0, "7.1");

  _sil_opt.set_pin_conf(1, 1);
  _sil_opt.set_tail_spl(0);
  _sil_opt.set_tail_sec(TAIL_SEC);
  _dsp.set_nbr_chn(_pin_nego.get_nbr_chn());

  _dsp.use_param_desc_list().copy_to_desc(_desc_param_list, kiv::smev::ParamScope_GLOBAL);
  _param_chunk.add_port(_dsp.use_param_val_list(), kiv::smev::ParamScope_GLOBAL, 0);
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Input");
  _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
}

int PEqPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int PEqPiDsp::do_plug_set_sample_freq(double sample_freq) {
  _dsp.set_sample_freq(sample_freq);
  _sil_opt.set_sample_freq(sample_freq);
  return 0;
}

int PEqPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  return _pin_nego.get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int PEqPiDsp::do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                         PinConfNego &result) {
  return _pin_nego.negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
}

int PEqPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  const int ret = _pin_nego.set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
  if (ret == 0) {
    _dsp.set_nbr_chn(_pin_nego.get_nbr_chn());
    _sil_opt.set_pin_conf(1, 1);
  }
  return ret;
}

int PEqPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  _sil_opt.process_beg(info, nbr_spl);
  const Event **evt_arr = info.evt_list.evt_ptr_arr;
  const long nbr_evt =
      kiv::gesk::EventExtractor<kiv::gesk::EvtPredParamGlob>::extract_events(evt_arr, info.evt_list.nbr_evt);
  if (nbr_evt > 1) {
    std::sort(evt_arr, evt_arr + nbr_evt, kiv::gesk::EvtCompLtTimestamp{});
  }
  kiv::gesk::ProcLoop<PEqPiDsp>::process(*this, 0, nbr_spl, evt_arr, 0, nbr_evt, &PEqPiDsp::proc_spl,
                                         &PEqPiDsp::proc_evt);
  _sil_opt.process_end();
  return 0;
}

void PEqPiDsp::proc_evt(const Event &evt) {
  const kiv::smev::PluginDsp::EventData::Param &param = evt.data.param;
  kiv::gesk::ParamValList &val_list = _dsp.use_param_val_list();
  // The index comes from the host: one we do not have is dropped.
  if (!val_list.is_param_set(param.loc.index)) {
    KIV_LOG_CACHE(kiv::odbg::Debugger::Level_WARNING, "PEqPiDsp::proc_evt(): Parameter %1% ignored.",
                  param.loc.index);
    return;
  }
  val_list.use_param(param.loc.index).start_ramp(param.val_start, param.val_end, param.duration);
}

void PEqPiDsp::proc_spl(long beg, long end) {
  const ProcessInfo &info = _sil_opt.use_proc_info();
  _dsp.process_block(_sil_opt.is_audio_proc_req(), info.port[kiv::smev::PinDir_OUT].pin_ptr->buf_list_ptr,
                     info.port[kiv::smev::PinDir_IN].pin_ptr->buf_list_ptr, beg, end);
}

int PEqPiDsp::do_plug_clear_buffers() {
  _dsp.clear_buffers();
  _sil_opt.clear_buffers();
  return 0;
}

} // namespace kiv::tessor::genlib::peq
