#include "kiv/tessor/genlib/gain/GainPiDsp.h"

#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/gesk/EventExtractor.h"
#include "kiv/gesk/EvtCompLtTimestamp.h"
#include "kiv/gesk/EvtPredParamGlob.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ProcLoop.h"
#include "kiv/smev/Err.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kiv::tessor::genlib::gain {

namespace {

using Mixing = kiv::dsp::BasicMixingSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;

// Below this on both ends a stretch is silence.
constexpr double SILENCE_THR = 1e-6;
// Within this of unity on both ends a stretch is a plain copy.
constexpr double UNITY_TOL = 0.001;
// Written into generated silence, so that it is not bit-for-bit zero.
constexpr float MARKER_BEG = 7.0e-20f;
constexpr float MARKER_MID = -3.0e-20f;

} // namespace

GainPiDsp::GainPiDsp(kiv::pibase::BidirComPoint &bdcp, kiv::gesk::SimpleFactoryBase &factory, std::string plug_id)
    : SimplePluginDspBase(bdcp, factory, std::move(plug_id)), _pin_nego(2) {
  _gain_val.set_inertia_time(0.1);
  _gain_val.set_sample_freq(44100);

  _desc_pin_conf_list.add_conf(1, 1, 0, 0, "Mono");
  _desc_pin_conf_list.add_conf(2, 2, 0, 0, "Stereo");
  _desc_pin_conf_list.add_conf(4, 4, 0, 0, "Quad");
  _desc_pin_conf_list.add_conf(6, 6, 0, 0, "5.1");
  _desc_pin_conf_list.add_conf(8, 8, 0, 0, "7.1");

  _sil_opt.set_pin_conf(1, 1);
  _sil_opt.set_tail_spl(0);
  _sil_opt.set_tail_sec(0);

  kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface> vol_sptr(create_param_vol().release());
  double def_val = 0;
  vol_sptr->conv_nat_to_norm(1.0, def_val);
  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);
  adder.add_param(vol_sptr, Param_GAIN, def_val);
  adder.set_obs(Param_GAIN, _param_change_flag, Param_GAIN);
  // The manager holds the public value, which is normalised: a saved state
  // outside 0..1 is refused rather than turned into a gain of up to 1e17.
  _param_val_list.use_param(Param_GAIN).set_range(0, 1);

  _gain_val.set_inertia_time(0.005);

  _param_desc_list.copy_to_desc(_desc_param_list, kiv::smev::ParamScope_GLOBAL);
  _param_chunk.add_port(_param_val_list, kiv::smev::ParamScope_GLOBAL, 0);
  _pin_names.add_pin(kiv::smev::PinDir_IN, "Input");
  _pin_names.add_pin(kiv::smev::PinDir_OUT, "Output");
}

std::unique_ptr<kiv::gesk::ParamTplVol> GainPiDsp::create_param_vol() {
  return std::make_unique<kiv::gesk::ParamTplVol>("V\nVol\nVolume", 10.0, 4.0, 0, "%1m5rp1vf+%");
}

int GainPiDsp::do_plug_get_audio_pin_name(int pin, PinDir dir, char *name, int max_name_len, int &state) {
  return _pin_names.get_audio_pin_name(pin, dir, name, max_name_len, state);
}

int GainPiDsp::do_plug_set_sample_freq(double sample_freq) {
  _gain_val.set_sample_freq(sample_freq);
  _sil_opt.set_sample_freq(sample_freq);
  return 0;
}

int GainPiDsp::do_plug_get_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out) {
  return _pin_nego.get_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int GainPiDsp::do_plug_negotiate_pin_conf(AudioConf &conf, int &nbr_data_pins_in, int &nbr_data_pins_out,
                                          PinConfNego &result) {
  return _pin_nego.negotiate_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out, result);
}

int GainPiDsp::do_plug_set_pin_conf(const AudioConf &conf, int nbr_data_pins_in, int nbr_data_pins_out) {
  return _pin_nego.set_pin_conf(conf, nbr_data_pins_in, nbr_data_pins_out);
}

int GainPiDsp::do_plug_process(ProcessInfo &info, long nbr_spl) {
  _sil_opt.process_beg(info, nbr_spl);
  _silence_flag = true;
  _pin_in_ptr = info.port[kiv::smev::PinDir_IN].pin_ptr;
  _pin_out_ptr = info.port[kiv::smev::PinDir_OUT].pin_ptr;

  const Event **evt_arr = info.evt_list.evt_ptr_arr;
  const long nbr_evt =
      kiv::gesk::EventExtractor<kiv::gesk::EvtPredParamGlob>::extract_events(evt_arr, info.evt_list.nbr_evt);
  if (nbr_evt > 1) {
    std::sort(evt_arr, evt_arr + nbr_evt, kiv::gesk::EvtCompLtTimestamp{});
  }
  kiv::gesk::ProcLoop<GainPiDsp>::process(*this, 0, nbr_spl, evt_arr, 0, nbr_evt, &GainPiDsp::proc_spl,
                                          &GainPiDsp::proc_evt);

  if (_silence_flag) {
    _pin_out_ptr->activity = kiv::smev::PluginDsp::BufferActivity_SILENT_DEFERRED;
  } else if (_pin_out_ptr->activity == kiv::smev::PluginDsp::BufferActivity_NORMAL &&
             _pin_in_ptr->activity != kiv::smev::PluginDsp::BufferActivity_NORMAL) {
    _pin_out_ptr->activity = kiv::smev::PluginDsp::BufferActivity_SILENT_DEFERRED;
  }
  _sil_opt.process_end();
  _pin_in_ptr = nullptr;
  _pin_out_ptr = nullptr;
  return 0;
}

void GainPiDsp::proc_evt(const Event &evt) {
  const kiv::smev::PluginDsp::EventData::Param &param = evt.data.param;
  // The index comes from the host: one we do not have is dropped.
  if (!_param_val_list.is_param_set(param.loc.index)) {
    return;
  }
  _param_val_list.use_param(param.loc.index).start_ramp(param.val_start, param.val_end, param.duration);
}

void GainPiDsp::proc_spl(long beg, long end) {
  const bool proc_flag =
      _sil_opt.is_audio_proc_req() && _pin_in_ptr->activity == kiv::smev::PluginDsp::BufferActivity_NORMAL;
  kiv::gesk::ParamValMgr &mgr = _param_val_list.use_param(Param_GAIN);
  while (beg < end) {
    long len = end - beg;
    if (_param_change_flag.get_state()) {
      _param_change_flag.reset();
      len = std::min(len, UPDATE_RESOL);
      update_param();
      mgr.skip(len);
      if (!mgr.is_constant()) {
        mgr.notify_observers();
      }
    }
    if (proc_flag) {
      process_block_part(_pin_out_ptr->buf_list_ptr, _pin_in_ptr->buf_list_ptr, beg, beg + len);
    } else {
      _gain_val.tick(len);
    }
    beg += len;
  }
}

void GainPiDsp::update_param() {
  double nat = 0;
  _param_desc_list.use_desc(Param_GAIN).conv_norm_to_nat(_param_val_list.use_param(Param_GAIN).get_val(), nat);
  if (nat != _gain_val.get_target_val()) {
    _gain_val.set_val(nat);
  }
}

void GainPiDsp::process_block_part(float *const out_arr[], const float *const in_arr[], long beg, long end) {
  const double g0 = _gain_val.get_val();
  _gain_val.tick(end - beg);
  const double g1 = _gain_val.get_val();
  const int nbr_chn = _pin_nego.get_nbr_chn();

  if (g0 < SILENCE_THR && g1 < SILENCE_THR) {
    if (!_silence_flag) {
      generate_silence(out_arr, beg, end);
    }
    return;
  }

  if (_silence_flag && beg > 0) {
    generate_silence(out_arr, 0, beg);
  }
  _silence_flag = false;

  const auto len = std::int32_t(end - beg);
  const bool unity_flag = std::fabs(g0 - 1) <= UNITY_TOL && std::fabs(g1 - 1) <= UNITY_TOL;
  const auto g0_f = float(g0);
  const auto g1_f = float(g1);
  for (int chn = 0; chn < nbr_chn; ++chn) {
    float *const dst_ptr = out_arr[chn] + beg;
    const float *const src_ptr = in_arr[chn] + beg;
    if (unity_flag) {
      if (dst_ptr != src_ptr) {
        std::memcpy(dst_ptr, src_ptr, std::size_t(len) * sizeof(float));
      }
    } else if (g0_f != g1_f) {
      Mixing::copy_1_1_vlr(dst_ptr, src_ptr, len, g0_f, g1_f);
    } else {
      Mixing::copy_1_1_v(dst_ptr, src_ptr, len, g0_f);
    }
  }
}

void GainPiDsp::generate_silence(float *const buf_arr[], long beg, long end) const {
  if (end <= beg) {
    return;
  }
  const int nbr_chn = _pin_nego.get_nbr_chn();
  for (int chn = 0; chn < nbr_chn; ++chn) {
    float *const buf_ptr = buf_arr[chn];
    std::fill(buf_ptr + beg, buf_ptr + end, 0.0f);
    buf_ptr[(beg + end) / 2] = MARKER_MID;
    buf_ptr[beg] = MARKER_BEG;
  }
}

int GainPiDsp::do_plug_clear_buffers() {
  update_param();
  _param_change_flag.reset();
  _gain_val.clear_buffers();
  _sil_opt.clear_buffers();
  return 0;
}

int GainPiDsp::do_plug_get_param_val(ParamScope scope, int /*element*/, int index, double &val) {
  if (scope != kiv::smev::ParamScope_GLOBAL || !_param_val_list.is_param_set(index)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  val = _param_val_list.use_param(index).get_target_val();
  return 0;
}

int GainPiDsp::do_plug_conv_param_norm_to_nat(ParamScope scope, int index, double norm, double &nat) {
  if (scope != kiv::smev::ParamScope_GLOBAL) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return _param_desc_list.conv_param_norm_to_nat(index, norm, nat);
}

int GainPiDsp::do_plug_conv_param_nat_to_norm(ParamScope scope, int index, double nat, double &norm) {
  if (scope != kiv::smev::ParamScope_GLOBAL) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return _param_desc_list.conv_param_nat_to_norm(index, nat, norm);
}

int GainPiDsp::do_plug_conv_param_to_str(ParamScope scope, int index, double val, char *txt, long max_txt_len) {
  if (scope != kiv::smev::ParamScope_GLOBAL) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return _param_desc_list.conv_param_to_str(index, val, txt, max_txt_len);
}

int GainPiDsp::do_plug_conv_param_from_str(ParamScope scope, int index, const char *txt, double &val) {
  if (scope != kiv::smev::ParamScope_GLOBAL) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  return _param_desc_list.conv_param_from_str(index, txt, val);
}

int GainPiDsp::do_plug_save_state(void *chunk_ptr, StateNode *&head_ptr, std::int64_t &max_size) {
  const int ret = _param_chunk.save_to_chunk(head_ptr, chunk_ptr, max_size);
  if (ret == kiv::smev::Err_NO_ROOM) {
    max_size = 0;
  }
  return ret;
}

int GainPiDsp::do_plug_load_state(const StateNode *head_ptr) {
  return _param_chunk.read_from_chunk(head_ptr, false);
}

} // namespace kiv::tessor::genlib::gain
