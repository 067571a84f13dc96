#include "kiv/tessor/genlib/squell/SquellDsp.h"
#include "kiv/tessor/genlib/ParamTick.h"

#include "kiv/dsp/TransSZBilin.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/gesk/ParamTplMapped.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/tessor/genlib/ParamMapRatio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiv::tessor::genlib::squell {

namespace {

using Desc = kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface>;
using Preset = kiv::gesk::ParamHelperDispNum::Preset;

constexpr double DB_PER_UNIT = 6.020599913279624; // 20·log10(2)

} // namespace

SquellDsp::SquellDsp() {
  _master_flag.set();
  _env_flag.set();
  _curve_flag.set();
  _env_flag.add_observer(_master_flag);
  _curve_flag.add_observer(_master_flag);

  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);

  auto *atk_ptr = new kiv::gesk::ParamTplLog(0.0001, 0.1, "A\nAtk\nAttack\nAttack Time", "ms", 0, "%1m5rp1vf%");
  atk_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_MILLI);
  adder.add_param(Desc(atk_ptr), Param_ATK, 0);
  auto *rls_ptr = new kiv::gesk::ParamTplLog(0.001, 1, "R\nRls\nRelease\nRelease Time", "ms", 0, "%1m4rp0vf%");
  rls_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_MILLI);
  adder.add_param(Desc(rls_ptr), Param_RLS, 2.0 / 3);
  const char *ratio_name[2] = {"RL\nRLo\nR.Low\nRatio Low\nRatio below threshold",
                               "RH\nRHi\nR.High\nRatio High\nRatio above threshold"};
  for (int r = 0; r < 2; ++r) {
    auto *ratio_ptr = new kiv::gesk::ParamTplMapped<ParamMapRatio>(ParamMapRatio::NAT_MIN, ParamMapRatio::NAT_MAX,
                                                                   ratio_name[r], "", Preset::Preset_RATIO_INV, 0,
                                                                   "%1p1f%");
    // The preset brings its own format; ours keeps the one decimal ("4.0:1").
    ratio_ptr->use_disp_num().set_print_format("%1p1vf%");
    adder.add_param(Desc(ratio_ptr), Param_RATIO_LO + r, 0.5);
  }
  auto *thr_ptr = new kiv::gesk::ParamTplLin(-8, 4, "Th\nThr\nThres\nThreshold", "dB", 0, "%1m5rp1vf+%");
  thr_ptr->use_disp_num().set_preset(Preset::Preset_DB_FROM_LOG2);
  adder.add_param(Desc(thr_ptr), Param_THRESHOLD, -2);
  auto *knee_ptr = new kiv::gesk::ParamTplLin(0, 2, "KS\nKnSh\nKnee S\nKnee shape", "dB", 0, "%1m4rp1vf%");
  knee_ptr->use_disp_num().set_preset(Preset::Preset_DB_FROM_LOG2);
  adder.add_param(Desc(knee_ptr), Param_KNEE, 0);
  auto *gain_ptr = new kiv::gesk::ParamTplLin(-8, 8, "G\nGain\nMakeup gain", "dB", 0, "%1m5rp1vf+%");
  gain_ptr->use_disp_num().set_preset(Preset::Preset_DB_FROM_LOG2);
  adder.add_param(Desc(gain_ptr), Param_GAIN, 0);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Off\nOn", "S\nSide\nSideCh\nSidechain\nSidechain use", "", 0,
                                                   "%1%")),
                  Param_SIDECHAIN, 0);
  auto *gr_ptr = new kiv::gesk::ParamTplLin(-128, 128, "GR\nGRed\nGain reduction", "dB", 0, "%1m6rp1vf+%");
  gr_ptr->set_dir(kiv::smev::PluginDsp::ParamDir_OUT);
  gr_ptr->set_type(kiv::smev::PluginDsp::ParamType_GAIN);
  adder.add_param(Desc(gr_ptr), Param_GAIN_RED, 0);

  adder.set_obs(Param_ATK, _env_flag, Param_ATK);
  adder.set_obs(Param_RLS, _env_flag, Param_RLS);
  for (int index = Param_RATIO_LO; index <= Param_SIDECHAIN; ++index) {
    adder.set_obs(index, _curve_flag, index);
  }
  _buf.resize_loss(_max_proc_len);
}

double SquellDsp::nat(int index) const {
  double val = 0;
  _param_desc_list.use_desc(index).conv_norm_to_nat(_param_val_list.use_param(index).get_val(), val);
  return val;
}

void SquellDsp::set_sample_freq(double fs) {
  if (fs > 0) {
    _fs = fs;
    update_param_ahr();
  }
}

void SquellDsp::set_nbr_chn(int nbr_chn, int nbr_chn_sc) {
  _nbr_chn = std::max(nbr_chn, 1);
  _nbr_chn_sc = std::max(nbr_chn_sc, 0);
}

void SquellDsp::set_max_proc_len(int max_len) {
  _max_proc_len = std::max(max_len, 1);
  _buf.resize_loss((_max_proc_len + 3) & ~3);
}

float SquellDsp::compute_env_coef(double t) const {
  const double x = _fs * t;
  return (x > 1) ? float(1 - std::exp(-1 / x)) : 1.0f;
}

void SquellDsp::update_param_ahr() {
  const double atk = nat(Param_ATK);
  const double rls = nat(Param_RLS);
  _atk_coef = compute_env_coef(atk);
  _rls_coef = compute_env_coef(rls);
  const double f0 = std::clamp(1 / std::min(atk, rls), 1.0, std::min(2000.0, _fs * 0.49));
  const double bs[3] = {1, 0, 0};
  const double as[3] = {1, 1.85, 1};
  float bz[3];
  float az[3];
  kiv::dsp::TransSZBilin::map_s_to_z(bz, az, bs, as, f0, _fs);
  for (auto &biq : _smooth_arr) {
    biq.set_z_eq(bz, az);
  }
}

void SquellDsp::update_param_vol_curves_ss() {
  _ratio_lo = float(nat(Param_RATIO_LO));
  _ratio_hi = float(nat(Param_RATIO_HI));
  _threshold = float(_param_val_list.use_param(Param_THRESHOLD).get_val());
  const float knee = std::max(float(_param_val_list.use_param(Param_KNEE).get_val()), 0.01f);
  _knee_half = knee * 0.5f;
  _k2 = (_ratio_hi - _ratio_lo) / (4 * _knee_half);
  _k1 = (_ratio_hi + _ratio_lo) * 0.5f;
  _k0 = _knee_half * (_ratio_hi - _ratio_lo) * 0.25f;
  _sc_flag = std::floor(_param_val_list.use_param(Param_SIDECHAIN).get_val() + 0.5) > 0;
  _makeup = float(_param_val_list.use_param(Param_GAIN).get_val());
  if (!_sc_flag) {
    const float r = (_threshold < 0) ? _ratio_hi : _ratio_lo;
    _makeup -= _threshold * (1 - r);
  }
}

void SquellDsp::update_param(bool force_flag) {
  const bool env_flag = _env_flag.get_state();
  _env_flag.reset();
  if (force_flag || env_flag) {
    update_param_ahr();
  }
  const bool curve_flag = _curve_flag.get_state();
  _curve_flag.reset();
  if (force_flag || curve_flag) {
    update_param_vol_curves_ss();
  }
}

void SquellDsp::tick_param(long nbr_spl) {
  tick_params(_param_val_list, 0, Param_GAIN_RED, nbr_spl);
}

void SquellDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  update_param(true);
  _master_flag.reset();
  _env_flag.reset();
  _curve_flag.reset();
  _env_state = 0;
  for (auto &biq : _smooth_arr) {
    biq.clear_buffers();
  }
  _gain_chg = 0;
}

double SquellDsp::get_cur_gain_red() const { return std::clamp(double(_gain_chg) * DB_PER_UNIT, -128.0, 128.0); }

float SquellDsp::fast_log2(float x) {
  int e = 0;
  const float m = 2 * std::frexp(x, &e); // x = m·2^(e − 1), m in [1, 2)
  return float(e - 1) + (-m * m / 3 + 2 * m - 5.0f / 3);
}

float SquellDsp::fast_exp2(float x) {
  const float i = std::floor(x);
  const float f = x - i;
  return std::ldexp(1 + (2 * f + f * f) / 3, int(i));
}

void SquellDsp::process_block(bool proc_flag, float *const dst_arr[], const float *const src_arr[],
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

void SquellDsp::process_block_part(float *const dst_arr[], const float *const src_arr[],
                                   const float *const sc_arr[], long beg, long end) {
  const long n = end - beg;
  float *const buf = _buf.data();
  const bool sc_flag = _sc_flag && sc_arr != nullptr && _nbr_chn_sc > 0;
  const float *const *det_arr = sc_flag ? sc_arr : src_arr;
  const int nbr_det = sc_flag ? _nbr_chn_sc : _nbr_chn;

  for (long j = 0; j < n; ++j) {
    buf[j] = 1e-30f;
  }
  for (int chn = 0; chn < nbr_det; ++chn) {
    const float *const src = det_arr[chn] + beg;
    for (long j = 0; j < n; ++j) {
      buf[j] += src[j] * src[j];
    }
  }

  // Non-finite power is dropped so that the follower keeps working.
  float env = _env_state;
  for (long j = 0; j < n; ++j) {
    const float p = std::isfinite(buf[j]) ? buf[j] : 1e-30f;
    const float delta = p - env;
    env += delta * ((delta > 0) ? _atk_coef : _rls_coef);
    buf[j] = env;
  }
  _env_state = env;
  for (auto &biq : _smooth_arr) {
    biq.process_block(buf, buf, n);
  }

  for (long j = 0; j < n; ++j) {
    const float o = 0.5f * fast_log2(std::max(buf[j], 1e-30f));
    const float d = o - _threshold;
    float y = 0;
    if (std::fabs(d) < _knee_half) {
      y = (_k2 * d + _k1) * d + _k0;
    } else {
      y = (d < 0) ? _ratio_lo * d : _ratio_hi * d;
    }
    const float g = std::clamp(y - d, GAIN_CHG_MIN, GAIN_CHG_MAX);
    const float w = std::clamp((o + 14) * 0.25f, 0.0f, 1.0f);
    const float gw = g * w;
    if (j == 0) {
      _gain_chg = gw;
    }
    buf[j] = fast_exp2(gw + _makeup);
  }

  for (int chn = 0; chn < _nbr_chn; ++chn) {
    const float *const src = src_arr[chn] + beg;
    float *const dst = dst_arr[chn] + beg;
    for (long j = 0; j < n; ++j) {
      dst[j] = src[j] * buf[j];
    }
  }
}

} // namespace kiv::tessor::genlib::squell
