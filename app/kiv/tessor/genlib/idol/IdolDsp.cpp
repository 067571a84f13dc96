#include "kiv/tessor/genlib/idol/IdolDsp.h"
#include "kiv/tessor/genlib/ParamTick.h"

#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/gesk/ParamTplMapped.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/tessor/genlib/idol/ParamMapAmp.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::idol {

namespace {

using Desc = kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface>;
using Preset = kiv::gesk::ParamHelperDispNum::Preset;

} // namespace

IdolDsp::IdolDsp() {
  _master_flag.set();
  _filter_flag.set();
  _env_flag.set();
  _filter_flag.add_observer(_master_flag);
  _env_flag.add_observer(_master_flag);

  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("LP Moog\nLP squeezer\nLP sqz. defect\nLP 12\nLP 24\nLP 48\nHP 12\n"
                                                   "HP 24\nHP 48\nBP 6\nBP 12\nBP 24\nPeak 6\nPeak 12\nNotch\n"
                                                   "Comb P\nComb N",
                                                   "T\nType\nFilter type", "", 0, "%1%")),
                  Param_TYPE, 0);
  auto *cut_ptr = new kiv::gesk::ParamTplLog(20, 20480, "C\nCutoff\nCutoff freq\nCutoff frequency", "Hz", 0, "%1m5vf%");
  cut_ptr->set_type(kiv::smev::PluginDsp::ParamType_FREQUENCY);
  adder.add_param(Desc(cut_ptr), Param_CUTOFF, 0.75);
  auto *reso_ptr = new kiv::gesk::ParamTplLin(0, 1, "R\nReso\nResonance", "%", 0, "%1m5rp1vf%");
  reso_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_PERCENT);
  adder.add_param(Desc(reso_ptr), Param_RESO, 0);
  auto *fat_ptr = new kiv::gesk::ParamTplLin(0, 1, "F\nFat\nFatness", "%", 0, "%1m5rp1vf%");
  fat_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_PERCENT);
  adder.add_param(Desc(fat_ptr), Param_FATNESS, 0);
  auto *atk_ptr =
      new kiv::gesk::ParamTplLog(0.0001, 0.1, "A\nAtk\nAttack\nAttack time\nEnvelope attack time", "ms", 0, "%1m5rp1vf%");
  atk_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_MILLI);
  adder.add_param(Desc(atk_ptr), Param_ATK, 0);
  auto *rls_ptr =
      new kiv::gesk::ParamTplLog(0.001, 1, "R\nRls\nRelease\nRelease Time\nEnvelope release time", "ms", 0, "%1m4rp0vf%");
  rls_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_MILLI);
  adder.add_param(Desc(rls_ptr), Param_RLS, 2.0 / 3);
  adder.add_param(Desc(new kiv::gesk::ParamTplMapped<ParamMapAmp>(-ParamMapAmp::NAT_MAX, ParamMapAmp::NAT_MAX,
                                                                 "M\nAmp\nAmplitude\nEnvelope amplitude", "Octaves",
                                                                 Preset::Preset_FLOAT_STD, 0, "%1m6rp2vf+%")),
                  Param_AMP, 0.5);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Off\nOn", "S\nSide\nSideCh\nSidechain", "", 0, "%1%")),
                  Param_SIDECHAIN, 0);
  for (int index = Param_TYPE; index <= Param_FATNESS; ++index) {
    adder.set_obs(index, _filter_flag, index);
  }
  for (int index = Param_ATK; index <= Param_SIDECHAIN; ++index) {
    adder.set_obs(index, _env_flag, index);
  }
  _filter.set_nbr_chn(_nbr_chn);
  _buf.resize_loss(_max_proc_len);
}

double IdolDsp::nat(int index) const {
  double val = 0;
  _param_desc_list.use_desc(index).conv_norm_to_nat(_param_val_list.use_param(index).get_val(), val);
  return val;
}

void IdolDsp::set_sample_freq(double fs) {
  if (!(fs > 0)) {
    return;
  }
  _fs = fs;
  _filter.set_sample_freq(fs);
  _env.set_sample_freq(fs);
  update_param_env();
}

void IdolDsp::set_nbr_chn(int nbr_chn, int nbr_chn_sc) {
  _nbr_chn = std::max(nbr_chn, 1);
  _nbr_chn_sc = std::max(nbr_chn_sc, 0);
  _filter.set_nbr_chn(_nbr_chn);
}

void IdolDsp::set_max_proc_len(int max_len) {
  _max_proc_len = std::max(max_len, 1);
  _buf.resize_loss((_max_proc_len + 3) & ~3);
}

void IdolDsp::update_param_filter() {
  const long type = long(std::floor(_param_val_list.use_param(Param_TYPE).get_val() + 0.5));
  _filter.set_type(IdolType(std::clamp(type, 0L, long(IdolType_NBR_ELT) - 1)));
  _base_freq = nat(Param_CUTOFF);
  _filter.set_freq(_base_freq);
  _filter.set_reso(std::clamp(_param_val_list.use_param(Param_RESO).get_val(), 0.0, 1.0));
  _filter.set_fatness(std::clamp(_param_val_list.use_param(Param_FATNESS).get_val(), 0.0, 1.0));
}

void IdolDsp::update_param_env() {
  _env.set_times(float(nat(Param_ATK)), float(nat(Param_RLS)));
  _amp = nat(Param_AMP);
  _sc_flag = std::floor(_param_val_list.use_param(Param_SIDECHAIN).get_val() + 0.5) > 0;
}

void IdolDsp::update_param(bool force_flag) {
  const bool filter_flag = _filter_flag.get_state();
  _filter_flag.reset();
  if (force_flag || filter_flag) {
    update_param_filter();
  }
  const bool env_flag = _env_flag.get_state();
  _env_flag.reset();
  if (force_flag || env_flag) {
    update_param_env();
  }
}

void IdolDsp::tick_param(long nbr_spl) {
  tick_params(_param_val_list, 0, Param_NBR_ELT, nbr_spl);
}

void IdolDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  update_param(true);
  _master_flag.reset();
  _filter_flag.reset();
  _env_flag.reset();
  _filter.clear_buffers();
  _env.clear_buffers();
}

void IdolDsp::process_block(bool proc_flag, float *const dst_arr[], const float *const src_arr[],
                            const float *const sc_arr[], long beg, long end) {
  long pos = beg;
  while (pos < end) {
    // The scratch holds the announced block: a longer one goes in pieces.
    long len = std::min(end - pos, long(_max_proc_len));
    if (_master_flag.get_state()) {
      _master_flag.reset();
      len = std::min(len, UPDATE_RESOL);
      update_param(false);
      tick_param(len);
    }
    if (proc_flag) {
      process_block_part(dst_arr, src_arr, sc_arr, pos, pos + len);
    }
    pos += len;
  }
}

void IdolDsp::process_block_part(float *const dst_arr[], const float *const src_arr[], const float *const sc_arr[],
                                 long beg, long end) {
  double freq = _base_freq;
  if (is_env_active()) {
    const bool sc_flag = _sc_flag && sc_arr != nullptr && _nbr_chn_sc > 0;
    const float *const *det_arr = sc_flag ? sc_arr : src_arr;
    const int nbr_det = sc_flag ? _nbr_chn_sc : _nbr_chn;
    const long n = end - beg;
    float *const buf = _buf.data();
    std::fill(buf, buf + n, 1e-30f);
    for (int chn = 0; chn < nbr_det; ++chn) {
      const float *const src = det_arr[chn] + beg;
      for (long j = 0; j < n; ++j) {
        buf[j] += src[j] * src[j];
      }
    }
    for (long j = 0; j < n; ++j) {
      // Non-finite input is dropped so that the follower keeps working.
      buf[j] = std::isfinite(buf[j]) ? std::sqrt(buf[j]) : 0.0f;
    }
    const float s = _env.analyse_block_raw(buf, n);
    const double e = std::sqrt(std::max(double(s), 0.0) / nbr_det);
    freq *= std::exp2(_amp * e);
  }
  _cur_freq = std::clamp(freq, FREQ_MIN, _fs * FREQ_MAX_REL);
  _filter.set_freq(_cur_freq);
  _filter.process_block(dst_arr, src_arr, beg, end);
}

} // namespace kiv::tessor::genlib::idol
