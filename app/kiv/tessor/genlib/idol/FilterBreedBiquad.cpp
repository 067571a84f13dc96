#include "kiv/tessor/genlib/idol/FilterBreedBiquad.h"

#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/dsp/TransS.h"
#include "kiv/dsp/TransSZBilin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv::tessor::genlib::idol {

namespace {

using Mixing = kiv::dsp::BasicMixingSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;

constexpr long RAMP_LEN = 64;         // samples
constexpr double GAIN_TIME = 0.005;   // s
constexpr double BP_MIN_FREQ = 10;    // Hz, lowest lower band edge
constexpr double MIN_FREQ = 1;        // Hz, lowest cutoff designed
constexpr double MAX_FREQ_REL = 0.49; // of the rate, highest cutoff designed

} // namespace

const double FilterBreedBiquad::_q_max_log = std::log(100.0);

FilterBreedBiquad::FilterBreedBiquad() {
  _biq_pack.set_ramp_time(RAMP_LEN);
  _biq_pack.reserve(MAX_NBR_STAGES, 1);
  _makeup_gain.set_sample_freq(_sample_freq);
  _makeup_gain.set_inertia_time(GAIN_TIME);
  _makeup_gain.force_val(1);
}

void FilterBreedBiquad::set_flavor(Type type, int nbr_stages) {
  _type = (type >= 0 && type < Type_NBR_ELT) ? type : Type_LP;
  _nbr_stages = std::clamp(nbr_stages, 1, MAX_NBR_STAGES);
  _update_needed_flag = true;
}

void FilterBreedBiquad::do_set_tmp_buf(float * /*buf_ptr*/) {
  // The pack has its own interleaving scratch.
}

void FilterBreedBiquad::do_set_nbr_chn(int nbr_chn) {
  _nbr_chn = std::max(nbr_chn, 0);
  _biq_pack.reserve(MAX_NBR_STAGES, _nbr_chn);
  _update_needed_flag = true;
  _update_all_flag = true;
}

void FilterBreedBiquad::do_set_sample_freq(double fs) {
  _sample_freq = fs;
  _makeup_gain.set_sample_freq(fs);
  _update_needed_flag = true;
}

void FilterBreedBiquad::do_set_freq(double freq) {
  _freq = freq;
  _update_needed_flag = true;
}

void FilterBreedBiquad::do_set_reso(double reso) {
  _reso = reso;
  _update_needed_flag = true;
}

void FilterBreedBiquad::do_set_fatness(double fatness) {
  _fatness = fatness;
  _update_needed_flag = true;
}

double FilterBreedBiquad::get_design_freq() const {
  // A cutoff at 0, beyond Nyquist or not a number would break the mapping.
  const double hi = _sample_freq * MAX_FREQ_REL;
  if (!(_freq >= MIN_FREQ)) {
    return MIN_FREQ;
  }
  return std::min(_freq, hi);
}

void FilterBreedBiquad::design_bp(double freq) {
  const double a = _reso;
  const double q = std::exp((2 * a - 1) * _q_max_log);
  double w = 1;
  double bw = q;
  if (a < 0.5) {
    const double b = (q + std::sqrt(q * q + 4)) / 2;
    const double d = std::max(1 / b, BP_MIN_FREQ / freq);
    w = std::sqrt(b * d);
    bw = b - d;
  }
  const int n = _nbr_stages;
  const auto bw_w = float(bw / w);
  int sec = 0;
  for (int k = 0; k < n / 2; ++k) {
    const double m = (2 * k + 1) * std::numbers::pi / (2 * n);
    const kiv::dsp::TransS::Cplx p(-std::cos(m), std::sin(m));
    kiv::dsp::TransS::Cplx pb[2];
    kiv::dsp::TransS::conv_lp_pz_to_pb_pz(pb[0], pb[1], p, bw);
    for (const auto &pk : pb) {
      ProtoS &s = _proto_s_arr[sec++];
      s._b_arr[0] = 0;
      s._b_arr[1] = bw_w;
      s._b_arr[2] = 0;
      s._a_arr[0] = 1;
      s._a_arr[1] = float(-2 * pk.real() / w);
      s._a_arr[2] = float(std::norm(pk) / (w * w));
    }
  }
  if (n % 2 != 0) {
    ProtoS &s = _proto_s_arr[sec];
    s._b_arr[0] = 0;
    s._b_arr[1] = bw_w;
    s._b_arr[2] = 0;
    s._a_arr[0] = 1;
    s._a_arr[1] = bw_w;
    s._a_arr[2] = float(1 / (w * w));
  }
}

void FilterBreedBiquad::design_prototype(double freq) {
  const int n = _nbr_stages;
  const double a = _reso;
  switch (_type) {
  case Type_LP:
  case Type_HP:
    for (int i = 0; i < n; ++i) {
      ProtoS &s = _proto_s_arr[i];
      s._a_arr[0] = 1;
      s._a_arr[1] = float(2 * std::cos(std::numbers::pi * (2 * i + 1) / (4 * n)));
      s._a_arr[2] = 1;
      s._b_arr[0] = (_type == Type_LP) ? 1.0f : 0.0f;
      s._b_arr[1] = 0;
      s._b_arr[2] = (_type == Type_LP) ? 0.0f : 1.0f;
    }
    break;
  case Type_PK: {
    const auto x = float(std::exp(-a * _q_max_log / n));
    for (int i = 0; i < n; ++i) {
      ProtoS &s = _proto_s_arr[i];
      s._b_arr[0] = 1;
      s._b_arr[1] = 1;
      s._b_arr[2] = 1;
      s._a_arr[0] = 1;
      s._a_arr[1] = x;
      s._a_arr[2] = 1;
    }
    break;
  }
  case Type_NT: {
    const auto x = float(std::exp(-0.75 * a * _q_max_log));
    for (int i = 0; i < n; ++i) {
      ProtoS &s = _proto_s_arr[i];
      s._b_arr[0] = 1;
      s._b_arr[1] = 0;
      s._b_arr[2] = 1;
      s._a_arr[0] = 1;
      s._a_arr[1] = x;
      s._a_arr[2] = 1;
    }
    break;
  }
  default:
    design_bp(freq);
    break;
  }
  std::copy(std::begin(_proto_s_arr), std::end(_proto_s_arr), std::begin(_final_s_arr));
}

double FilterBreedBiquad::compute_makeup_gain() const {
  const double a = _reso;
  const double f = _fatness;
  switch (_type) {
  case Type_LP:
  case Type_HP: return std::exp(0.25 * a * (f - 1) * _q_max_log);
  case Type_BP: return std::exp(a * a * (f + 0.5) * _q_max_log);
  case Type_PK: return std::exp(a * (f - 1) * _q_max_log);
  default: return 1;
  }
}

void FilterBreedBiquad::do_update_filter() {
  const bool lp_hp = (_type == Type_LP || _type == Type_HP);
  const bool fat_chg = (_fatness_old != _fatness);
  const bool reso_chg = (_reso_old != _reso);
  const bool redesign = (reso_chg && !lp_hp) || (_type == Type_BP && _reso < 0.5 && _freq_old != _freq) ||
                        _update_all_flag || _nbr_stages_old != _nbr_stages;
  if ((_update_all_flag || _nbr_stages_old != _nbr_stages) &&
      (_biq_pack.get_nbr_stages() != _nbr_stages || _biq_pack.get_nbr_chn() != _nbr_chn)) {
    _biq_pack.adapt_config(_nbr_stages, _nbr_chn);
  }
  const double freq = get_design_freq();
  if (redesign) {
    design_prototype(freq);
  }
  if (lp_hp && (redesign || reso_chg)) {
    const int last = _nbr_stages - 1;
    _final_s_arr[last] = _proto_s_arr[last];
    _final_s_arr[last]._a_arr[1] *= float(std::exp(-_reso * _q_max_log));
  }
  if (redesign || fat_chg || (lp_hp && reso_chg)) {
    _makeup_gain.set_val(compute_makeup_gain());
  }
  for (int stage = 0; stage < _nbr_stages; ++stage) {
    const ProtoS &s = _final_s_arr[stage];
    const double bs[3] = {s._b_arr[0], s._b_arr[1], s._b_arr[2]};
    const double as[3] = {s._a_arr[0], s._a_arr[1], s._a_arr[2]};
    float bz[3];
    float az[3];
    kiv::dsp::TransSZBilin::map_s_to_z(bz, az, bs, as, freq, _sample_freq);
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      _biq_pack.set_biquad(stage, chn, bz, az, true);
    }
  }
  _freq_old = _freq;
  _reso_old = _reso;
  _fatness_old = _fatness;
  _nbr_stages_old = _nbr_stages;
  _nbr_chn_old = _nbr_chn;
  _update_needed_flag = false;
  _update_all_flag = false;
}

void FilterBreedBiquad::do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg,
                                         long pos_end) {
  const long nbr_spl = pos_end - pos_beg;
  if (nbr_spl <= 0) {
    return;
  }
  _biq_pack.process_block(dst_arr, src_arr, pos_beg, pos_end);
  const auto g0 = float(_makeup_gain.get_val());
  _makeup_gain.tick(nbr_spl);
  const auto g1 = float(_makeup_gain.get_val());
  if (g0 == 1 && g1 == 1) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    if (g0 == g1) {
      Mixing::scale_1_v(dst_arr[chn] + pos_beg, nbr_spl, g0);
    } else {
      Mixing::scale_1_vlr(dst_arr[chn] + pos_beg, nbr_spl, g0, g1);
    }
  }
}

void FilterBreedBiquad::do_clear_buffers() {
  _biq_pack.clear_buffers();
  _update_needed_flag = true;
  _update_all_flag = true;
}

} // namespace kiv::tessor::genlib::idol
