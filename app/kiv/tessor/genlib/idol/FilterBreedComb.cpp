#include "kiv/tessor/genlib/idol/FilterBreedComb.h"

#include "kiv/dsp/BasicMixingSse.h"
#include "kiv/dsp/DesignEq2p.h"
#include "kiv/dsp/TransSZBilin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv::tessor::genlib::idol {

namespace {

using Mixing = kiv::dsp::BasicMixingSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;

// Hz: at this pitch the feedback is sin(resonance × pi / 2) itself.
constexpr double DECAY_REF_FREQ = 160;

} // namespace

FilterBreedComb::FilterBreedComb() {
  update_layout();
  update_filter();
  clear_buffers();
}

void FilterBreedComb::set_flavor(Polarity polar) {
  _polar = (polar == Polarity_NEG) ? Polarity_NEG : Polarity_POS;
  _need_update_flag = true;
}

void FilterBreedComb::update_layout() {
  _filter_arr.resize(std::size_t(_nbr_chn));
  _dc_killer.set_config(1, _nbr_chn);
  double bs[3];
  double as[3];
  kiv::dsp::DesignEq2p::make_dc_killer(bs, as);
  float bz[3];
  float az[3];
  kiv::dsp::TransSZBilin::map_s_to_z(bz, az, bs, as, DC_KILLER_FREQ, _sample_freq);
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _dc_killer.set_biquad(0, chn, bz, az, false);
  }
  for (auto &comb : _filter_arr) {
    comb.set_min_freq(float(MIN_FREQ));
    comb.set_sample_freq(float(_sample_freq));
  }
  _need_update_flag = true;
}

void FilterBreedComb::do_set_tmp_buf(float * /*buf_ptr*/) {
  // Works in place in the destination.
}

void FilterBreedComb::do_set_nbr_chn(int nbr_chn) {
  _nbr_chn = std::max(nbr_chn, 0);
  update_layout();
}

void FilterBreedComb::do_set_sample_freq(double fs) {
  _sample_freq = fs;
  update_layout();
}

void FilterBreedComb::do_set_freq(double freq) {
  _freq = freq;
  _need_update_flag = true;
}

void FilterBreedComb::do_set_reso(double reso) {
  _reso = reso;
  _need_update_flag = true;
}

void FilterBreedComb::do_set_fatness(double fatness) {
  _fatness = fatness;
  _need_update_flag = true;
}

void FilterBreedComb::do_update_filter() {
  const double f_max = _sample_freq * 0.25;
  double f = _freq;
  double sign = 1;
  if (_polar == Polarity_NEG) {
    f *= 2;
    sign = -1;
  }
  // Below the line's lowest frequency (or not a number) the delay would not fit.
  _final_freq = (f >= MIN_FREQ) ? std::min(f, f_max) : MIN_FREQ;
  auto fb = float(std::sin(_reso * std::numbers::pi / 2));
  if (fb > 0) {
    fb = std::pow(fb, float(DECAY_REF_FREQ / _final_freq));
  }
  double fb_lim = std::min(double(fb), MAX_FEEDBACK);
  if (!(fb_lim >= 0)) {
    fb_lim = 0;
  }
  const double g = std::sqrt(1 - fb_lim * fb_lim);
  _makeup_gain = g + (1 - g) * _fatness;
  _feedback = sign * fb_lim;
  _reso_old = _reso;
  _fatness_old = _fatness;
  _need_update_flag = false;
}

void FilterBreedComb::do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg,
                                       long pos_end) {
  const long nbr_spl = pos_end - pos_beg;
  if (nbr_spl <= 0) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    Mixing::copy_1_1_vlrauto(dst_arr[chn] + pos_beg, src_arr[chn] + pos_beg, int32_t(nbr_spl),
                             float(_makeup_gain_old), float(_makeup_gain));
  }
  _makeup_gain_old = _makeup_gain;
  if (_feedback_old != _feedback || _final_freq_old != _final_freq) {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      float *const buf = dst_arr[chn] + pos_beg;
      _filter_arr[std::size_t(chn)].process_block_vff(buf, buf, nbr_spl, float(_final_freq), float(_feedback));
    }
    _feedback_old = _feedback;
    _final_freq_old = _final_freq;
  } else {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      float *const buf = dst_arr[chn] + pos_beg;
      _filter_arr[std::size_t(chn)].process_block(buf, buf, nbr_spl);
    }
  }
  _dc_killer.process_block(dst_arr, dst_arr, pos_beg, pos_end);
}

void FilterBreedComb::do_clear_buffers() {
  for (auto &comb : _filter_arr) {
    comb.set_freq(float(_final_freq));
    comb.set_feedback(float(_feedback));
    comb.clear_buffers();
  }
  _dc_killer.clear_buffers();
}

} // namespace kiv::tessor::genlib::idol
