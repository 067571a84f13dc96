#include "kiv/tessor/genlib/swirlo/SwirloChn.h"

#include "kiv/dsp/BasicMixingFpu.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::swirlo {

namespace {

constexpr long XFADE_LEN = 256;      // samples
constexpr double RATE_LIMIT = 4;      // read speeds beyond crossfade instead
constexpr double VOICE_PHASE_RATIO = 5.0 / 7.0;

double frac(double x) {
  return x - std::floor(x);
}

} // namespace

SwirloChn::SwirloChn(kiv::dsp::resmp::InterpolatorInterface &interp, float *dly_read_buf, long dly_read_len,
                     float *render_buf, long render_len) {
  _tmp_buf_arr[TmpBufType_DLY_READ] = {dly_read_buf, dly_read_len};
  _tmp_buf_arr[TmpBufType_RENDER] = {render_buf, render_len};
  _dly_line.set_sample_freq(_sample_freq, 0);
  _dly_line.set_interpolator(interp);
  _dly_line.set_max_delay_time(MAX_DLY_TIME);
  double rel = 2;
  for (auto &voice : _voice_arr) {
    voice._dly_reader.set_delay_line(_dly_line);
    voice._dly_reader.set_tmp_buf(dly_read_buf, dly_read_len);
    voice._dly_reader.set_crossfade(XFADE_LEN, nullptr);
    voice._dly_reader.set_resampling_range(-RATE_LIMIT, RATE_LIMIT);
    voice._rel_phase = rel;
    rel *= VOICE_PHASE_RATIO;
    voice._lfo.set_sample_freq(_sample_freq);
    voice._lfo.set_period(_period);
    set_wf_type(voice._lfo, SwirloWfType_SINE);
  }
  _fdbk_env.set_sample_freq(_sample_freq);
  _fdbk_env.set_times(0.003f, 0.1f);
  update_lfo_param();
  update_shaper_data();
  update_max_proc_len();
  clear_buffers();
}

void SwirloChn::set_sample_freq(double fs) {
  _sample_freq = fs;
  _dly_line.set_sample_freq(fs, 0);
  for (auto &voice : _voice_arr) {
    voice._lfo.set_sample_freq(fs);
  }
  _fdbk_env.set_sample_freq(fs);
  update_max_proc_len();
}

void SwirloChn::set_rel_phase(double phase) {
  const double shift = phase - _rel_phase;
  for (auto &voice : _voice_arr) {
    voice._lfo.set_phase(frac(voice._lfo.get_phase() + shift));
  }
  _rel_phase = phase;
}

void SwirloChn::set_nbr_voices(int nbr) {
  nbr = std::clamp(nbr, 1, MAX_NBR_VOICES);
  if (nbr > _nbr_voices) {
    const double base = estimate_base_phase();
    for (int i = _nbr_voices; i < nbr; ++i) {
      auto &lfo = _voice_arr[i]._lfo;
      set_wf_type(lfo, _wf_type);
      lfo.set_period(_period);
      update_phase(i, base);
    }
    update_lfo_param();
  }
  _nbr_voices = nbr;
}

void SwirloChn::set_period(double per) {
  _period = per;
  for (auto &voice : _voice_arr) {
    voice._lfo.set_period(per);
  }
}

void SwirloChn::set_delay(double dly) {
  // Below the line's minimum the chunks would shrink to nothing.
  _delay = std::clamp(dly, _dly_line.get_min_delay_time(), MAX_DLY_TIME);
  update_max_proc_len();
}

void SwirloChn::set_depth(double depth) {
  _depth = std::max(depth, 0.0);
}

void SwirloChn::set_wf_type(SwirloWfType type) {
  _wf_type = type;
  for (auto &voice : _voice_arr) {
    set_wf_type(voice._lfo, type);
  }
  update_lfo_param();
}

void SwirloChn::set_wf_shape(double shape) {
  _wf_shape = std::clamp(shape, -1.0, 1.0);
  update_lfo_param();
  update_shaper_data();
}

void SwirloChn::set_feedback(double fdbk) {
  _feedback = fdbk;
}

void SwirloChn::resync(double phase) {
  for (int i = 0; i < MAX_NBR_VOICES; ++i) {
    update_phase(i, phase);
  }
}

void SwirloChn::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  if (nbr_spl < 1) {
    return;
  }
  float *render_ptr = _tmp_buf_arr[TmpBufType_RENDER]._ptr;
  if (render_ptr == nullptr || _tmp_buf_arr[TmpBufType_RENDER]._len < 1) {
    std::fill(dst_ptr, dst_ptr + nbr_spl, 0.0f);
    return;
  }
  const double fdbk_step = (_feedback - _feedback_old) / double(nbr_spl);
  long pos = 0;
  while (pos < nbr_spl) {
    const long len = std::min(nbr_spl - pos, _max_proc_len);
    for (int v = _nbr_voices - 1; v >= 0; --v) {
      Voice &voice = _voice_arr[v];
      voice._lfo.tick(len);
      voice._dly_reader.set_delay_time(compute_delay_time(voice), len);
      voice._dly_reader.read_data(render_ptr, len, 0);
      if (v == _nbr_voices - 1) {
        kiv::dsp::BasicMixingFpu::copy_1_1(dst_ptr + pos, render_ptr, int32_t(len));
      } else {
        kiv::dsp::BasicMixingFpu::mix_1_1(dst_ptr + pos, render_ptr, int32_t(len));
      }
    }
    // Voice 0's output, scaled, goes back in with the input.
    const auto fdbk_beg = float(_feedback_old + fdbk_step * double(pos));
    const auto fdbk_end = float(_feedback_old + fdbk_step * double(pos + len));
    kiv::dsp::BasicMixingFpu::scale_1_vlrauto(render_ptr, int32_t(len), fdbk_beg, fdbk_end);
    kiv::dsp::BasicMixingFpu::mix_1_1(render_ptr, src_ptr + pos, int32_t(len));
    _dly_line.push_data(render_ptr, len);
    pos += len;
  }
  _feedback_old = _feedback;
}

void SwirloChn::clear_buffers() {
  _dly_line.clear_buffers();
  for (auto &voice : _voice_arr) {
    const double phase = voice._lfo.get_phase();
    voice._lfo.clear_buffers();
    voice._lfo.set_phase(phase);
    voice._dly_reader.set_delay_time(compute_delay_time(voice), 0);
    voice._dly_reader.clear_buffers();
  }
  _feedback_old = _feedback;
}

void SwirloChn::set_wf_type(kiv::dsp::LfoModule &lfo, SwirloWfType type) {
  using kiv::dsp::LfoModule;
  _polarity = 1;
  switch (type) {
  case SwirloWfType_TRI: lfo.set_type(LfoModule::WfType_VARISLOPE); break;
  case SwirloWfType_RAMP_UP: lfo.set_type(LfoModule::WfType_SAW); break;
  case SwirloWfType_RAMP_DOWN:
    lfo.set_type(LfoModule::WfType_SAW);
    _polarity = -1;
    break;
  case SwirloWfType_RND: lfo.set_type(LfoModule::WfType_CHAOSIN); break;
  default: lfo.set_type(LfoModule::WfType_SINE); break;
  }
  update_lfo_param();
}

void SwirloChn::update_lfo_param() {
  if (_wf_type != SwirloWfType_TRI) {
    return;
  }
  for (auto &voice : _voice_arr) {
    voice._lfo.set_variation(kiv::dsp::LfoOscInterface::Variation_TIME, (_wf_shape + 1) / 2);
    voice._lfo.set_variation(kiv::dsp::LfoOscInterface::Variation_SHAPE, 0);
  }
}

void SwirloChn::update_shaper_data() {
  const double s = _wf_shape;
  const double b = std::max(s, 0.0);
  const double a = std::max(-s, 0.0);
  const double hi = 16.984375 * (0.875 * b * b * b + 0.125 * b) + 0.015625;
  const double lo = -(16.984375 * (0.875 * a * a * a + 0.125 * a) + 0.015625);
  _sat_in_a = (hi - lo) / 2;
  _sat_in_b = (hi + lo) / 2;
  const double sat_lo = SatFnc::saturate(lo);
  _sat_out_a = 2 / (SatFnc::saturate(hi) - sat_lo);
  _sat_out_b = -1 - sat_lo * _sat_out_a;
}

void SwirloChn::update_max_proc_len() {
  const long est = _dly_line.estimate_max_one_shot_proc_w_feedback(_delay);
  // At least one sample, or a block would never end.
  _max_proc_len = std::max(std::min(est, _tmp_buf_arr[TmpBufType_RENDER]._len), 1L);
}

void SwirloChn::update_phase(int voice, double phase) {
  Voice &v = _voice_arr[voice];
  v._lfo.set_phase(frac(_rel_phase + phase + v._rel_phase));
}

double SwirloChn::estimate_base_phase() const {
  const Voice &v = _voice_arr[0];
  return frac(v._lfo.get_phase() - v._rel_phase - _rel_phase);
}

double SwirloChn::compute_delay_time(const Voice &voice) const {
  double v = voice._lfo.get_val();
  if (_wf_type != SwirloWfType_TRI) {
    v = _sat_out_b + _sat_out_a * SatFnc::saturate(v * _sat_in_a + _sat_in_b);
  }
  const double top = std::min(_delay + 2 * _depth, MAX_DLY_TIME);
  const double t = _delay + _depth * (1 + _polarity * v);
  return std::clamp(t, _delay, std::max(top, _delay));
}

} // namespace kiv::tessor::genlib::swirlo
