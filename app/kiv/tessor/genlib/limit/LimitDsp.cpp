#include "kiv/tessor/genlib/limit/LimitDsp.h"

#include "kiv/dsp/BasicMixing.h"
#include "kiv/dsp/TransSZBilin.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/mem/SharedPtr.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::limit {

namespace {

using Desc = kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface>;

// Keeps the gain division defined on silence.
constexpr float ENV_FLOOR = 1e-30f;

} // namespace

LimitDsp::LimitDsp() {
  kiv::dsp::BasicMixing::setup();
  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);
  auto *lvl_ptr = new kiv::gesk::ParamTplLog(0.25, 4, "L\nLvl\nLevel\nLimiter level", "dB", 0, "%1m5rp1vf+%");
  lvl_ptr->use_disp_num().set_preset(kiv::gesk::ParamHelperDispNum::Preset_DB);
  adder.add_param(Desc(lvl_ptr), Param_LVL, 0.5);
  _param_val_list.use_param(Param_LVL).set_range(0, 1);
  auto *gr_ptr = new kiv::gesk::ParamTplLin(-128, 0, "GR\nGRed\nGain reduction", "", 0, "%1m6rp1vf+%");
  gr_ptr->use_disp_num().set_preset(kiv::gesk::ParamHelperDispNum::Preset_FLOAT_STD);
  gr_ptr->set_dir(kiv::smev::PluginDsp::ParamDir_OUT);
  gr_ptr->set_type(kiv::smev::PluginDsp::ParamType_GAIN);
  adder.add_param(Desc(gr_ptr), Param_GAIN_RED, 0.0);
  adder.set_obs(Param_LVL, _lvl_flag, Param_LVL);

  _ring_arr.resize(1);
  _scratch.resize_loss(_max_proc_len);
  update_delay();
}

void LimitDsp::set_sample_freq(double fs) {
  if (!(fs > 0)) {
    return;
  }
  _fs = fs;
  _delay = int(std::floor(fs * LOOK_AHEAD + 0.5));
  const double rls_spl = fs * RELEASE;
  _rls_coef = (rls_spl > 1) ? float(1 - std::exp(-1 / rls_spl)) : 1.0f;
  update_delay();
}

void LimitDsp::set_nbr_chn(int nbr_chn) {
  _nbr_chn = std::max(nbr_chn, 1);
  _ring_arr.resize(std::size_t(_nbr_chn));
  update_delay();
}

void LimitDsp::set_max_proc_len(int max_len) {
  _max_proc_len = std::max(max_len, 1);
  _scratch.resize_loss(_max_proc_len);
  update_delay();
}

void LimitDsp::update_delay() {
  long size = 512;
  while (size < long(_max_proc_len) + _delay) {
    size *= 2;
  }
  _ring_mask = size - 1;
  _write_pos = 0;
  for (Buf &ring : _ring_arr) {
    ring.resize_loss(size);
    std::fill(ring.data(), ring.data() + size, 0.0f);
  }
  const double bs[3] = {1, 0, 0};
  const double as[3] = {1, 2, 1};
  float bz[3];
  float az[3];
  kiv::dsp::TransSZBilin::map_s_to_z(bz, az, bs, as, std::min(SMOOTH_FREQ, _fs * 0.49), _fs);
  _smooth_1.set_z_eq(bz, az);
  _smooth_2.set_z_eq(bz, az);
}

void LimitDsp::update_level() {
  double lvl = 1;
  _param_desc_list.use_desc(Param_LVL).conv_norm_to_nat(_param_val_list.use_param(Param_LVL).get_val(), lvl);
  _level = float(lvl);
}

void LimitDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  update_level();
  _lvl_flag.reset();
  _env_state = 0;
  for (Buf &ring : _ring_arr) {
    std::fill(ring.data(), ring.data() + ring.size(), 0.0f);
  }
  _write_pos = 0;
  _smooth_1.clear_buffers();
  _smooth_2.clear_buffers();
}

double LimitDsp::get_cur_gain_red() const {
  const double db = 20 * std::log10(std::max(double(_last_gain), 1e-300));
  return std::clamp(db, -128.0, 0.0);
}

void LimitDsp::process_block(bool proc_flag, float *const out_arr[], const float *const in_arr[], long beg, long end) {
  const long size = _ring_mask + 1;
  long pos = beg;
  while (pos < end) {
    const long read_pos = (_write_pos - _delay) & _ring_mask;
    // The scratch holds at most the announced block: a longer one goes in
    // pieces of that length.
    long len = std::min({end - pos, size - _write_pos, size - read_pos, long(_max_proc_len)});
    if (_lvl_flag.get_state()) {
      _lvl_flag.reset();
      update_level();
      kiv::gesk::ParamValMgr &mgr = _param_val_list.use_param(Param_LVL);
      if (!mgr.is_constant()) {
        mgr.skip(len);
        mgr.notify_observers();
      }
    }
    if (proc_flag) {
      process_block_part(out_arr, in_arr, pos, len);
    }
    pos += len;
  }
}

void LimitDsp::process_block_part(float *const out_arr[], const float *const in_arr[], long beg, long n) {
  const long read_pos = (_write_pos - _delay) & _ring_mask;
  float *const det = _scratch.data();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    float *const ring = _ring_arr[std::size_t(chn)].data();
    const float *const src = in_arr[chn] + beg;
    std::copy(src, src + n, ring + _write_pos);
    if (chn == 0) {
      for (long i = 0; i < n; ++i) {
        det[i] = std::fabs(src[i]);
      }
    } else {
      for (long i = 0; i < n; ++i) {
        det[i] = std::max(det[i], std::fabs(src[i]));
      }
    }
    for (long i = 0; i < n; ++i) {
      det[i] = std::max(det[i], std::fabs(ring[read_pos + i]));
    }
  }

  // Instant attack, exponential release; non-finite input is dropped here
  // so that the follower recovers at once.
  float env = _env_state;
  for (long i = 0; i < n; ++i) {
    const float x = std::isfinite(det[i]) ? det[i] : 0.0f;
    env = (x >= env) ? x : env + (x - env) * _rls_coef;
    det[i] = env;
  }
  _env_state = env;

  _smooth_1.process_block(det, det, n);
  _smooth_2.process_block(det, det, n);

  for (long i = 0; i < n; ++i) {
    const float e = det[i] + ENV_FLOOR;
    det[i] = std::min(e, _level) / e;
  }

  for (int chn = 0; chn < _nbr_chn; ++chn) {
    const float *const ring = _ring_arr[std::size_t(chn)].data() + read_pos;
    float *const dst = out_arr[chn] + beg;
    for (long i = 0; i < n; ++i) {
      dst[i] = ring[i] * det[i];
    }
  }

  _write_pos = (_write_pos + n) & _ring_mask;
  _last_gain = det[0];
}

} // namespace kiv::tessor::genlib::limit
