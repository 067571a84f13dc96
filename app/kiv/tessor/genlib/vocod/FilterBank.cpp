#include "kiv/tessor/genlib/vocod/FilterBank.h"

#include "kiv/dsp/TransS.h"
#include "kiv/dsp/TransSZBilin.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <xmmintrin.h>

namespace kiv::tessor::genlib::vocod {

FilterBank::FilterBank() { rebuild_packs(); }

void FilterBank::set_nbr_chn(int nbr_chn) {
  _nbr_chn = std::max(nbr_chn, 0);
  rebuild_packs();
}

void FilterBank::set_sample_freq(double fs) {
  if (fs > 0 && std::isfinite(fs)) {
    _sample_freq = fs;
    _dirty_flag = true;
  }
}

void FilterBank::set_transpose(double mult) {
  if (mult > 0 && std::isfinite(mult)) {
    _tune_mult = mult;
    _dirty_flag = true;
  }
}

void FilterBank::set_nbr_bands_per_oct(int nbr_bpo) {
  // Past 12 the bands would outnumber the units; 0 would divide by zero.
  _nbr_bpo = std::clamp(nbr_bpo, 1, MAX_NBR_BPO);
  _nbr_bands = NBR_OCT * _nbr_bpo;
  _nbr_groups = (_nbr_bands + 3) / 4;
  _dirty_flag = true;
}

void FilterBank::set_band_width(double width) {
  if (std::isfinite(width)) {
    _band_width = std::max(width, 0.0);
    _dirty_flag = true;
  }
}

void FilterBank::set_extra_filter_steepness(bool flag) {
  _steep_flag = flag;
  _dirty_flag = true;
}

void FilterBank::set_gain_comp(bool flag) {
  _gain_flag = flag;
  _dirty_flag = true;
}

void FilterBank::rebuild_packs() {
  _biq_arr.resize_loss(std::ptrdiff_t(_nbr_chn) * MAX_NBR_GROUPS * MAX_NBR_STAGES);
  for (std::ptrdiff_t i = 0; i < _biq_arr.size(); ++i) {
    _biq_arr[i].set_ramp_time(RAMP_LEN);
  }
  _ramp_flag = false;
  _dirty_flag = true;
}

void FilterBank::update_filter() {
  _dirty_flag = false;
  _nbr_stages = _steep_flag ? 4 : 2;
  build_basic_band();
  build_all_bands();
  _ramp_flag = true;
}

void FilterBank::build_basic_band() {
  const double k = _steep_flag ? 0.907 : 0.79;
  const double w = k * (0.93875 * _band_width + 0.06125) / _nbr_bpo;
  const double r = std::pow(2.0, w / 2);
  const double bw = r - 1 / r;
  for (int j = 1; j < _nbr_stages; j += 2) {
    const double ang = j * std::numbers::pi / (2 * _nbr_stages);
    const kiv::dsp::TransS::Cplx pole(-std::sin(ang), std::cos(ang));
    ProtoS &s_1 = _proto_basic[j - 1];
    ProtoS &s_2 = _proto_basic[j];
    kiv::dsp::TransS::conv_lp_ap_to_pb_biq(s_1._b_arr, s_1._a_arr, s_2._b_arr, s_2._a_arr, pole, bw);
  }
  _filter_clear_flag = false;
}

void FilterBank::build_all_bands() {
  const double g0 = (_band_width < 1) ? 1.25 / (_band_width + 0.25) : 1.0;
  const float gain = float(std::pow(std::sqrt(double(_nbr_bands)) * g0, 1.0 / _nbr_stages));
  const double ratio = std::pow(2.0, 1.0 / _nbr_bpo);
  double freq = _tune_mult * BASE_FREQ;
  const int nbr_lanes = _nbr_groups * 4;
  for (int band = 0; band < nbr_lanes; ++band) {
    const int group = band / 4;
    const int lane = band % 4;
    for (int stage = 0; stage < _nbr_stages; ++stage) {
      float bz[3] = {0, 0, 0};
      float az[3] = {1, 0, 0};
      // A centre at or past half the rate has no bilinear image: silent.
      if (band < _nbr_bands && freq < _sample_freq * MAX_CENTRE_REL) {
        ProtoS &proto = _proto_band_arr[band][stage];
        proto = _proto_basic[stage];
        kiv::dsp::TransSZBilin::prewarp_biquad(proto._b_arr, proto._a_arr, 1, _sample_freq / freq);
        kiv::dsp::TransSZBilin::map_s_to_z(bz, az, proto._b_arr, proto._a_arr, freq, _sample_freq);
        if (_gain_flag) {
          for (float &c : bz) {
            c *= gain;
          }
        }
      }
      for (int chn = 0; chn < _nbr_chn; ++chn) {
        use_pack(chn, group, stage).set_z_eq_one(lane, bz, az, _ramp_flag);
      }
    }
    freq *= ratio;
  }
}

void FilterBank::process_block(float *const dst_arr[], const float *const src_arr[], long nbr_spl, long src_pos) {
  if (_dirty_flag) {
    update_filter();
  }
  if (nbr_spl <= 0) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    const float *const src_ptr = src_arr[chn] + src_pos;
    for (int group = 0; group < _nbr_groups; ++group) {
      float *const dst_ptr = dst_arr[chn * _nbr_groups + group];
      // The channel's signal in all four lanes, then the sections in place.
      for (long pos = 0; pos < nbr_spl; ++pos) {
        _mm_store_ps(dst_ptr + pos * 4, _mm_set1_ps(src_ptr[pos]));
      }
      for (int stage = 0; stage < _nbr_stages; ++stage) {
        use_pack(chn, group, stage).process_block_parallel(dst_ptr, dst_ptr, nbr_spl);
      }
    }
  }
  _filter_clear_flag = false;
}

void FilterBank::skip_block(long) {
  if (_dirty_flag) {
    update_filter();
  }
  if (!_filter_clear_flag) {
    clear_buffers_biq();
  }
}

void FilterBank::clear_buffers() {
  if (_dirty_flag) {
    update_filter();
  }
  clear_buffers_biq();
}

void FilterBank::clear_buffers_biq() {
  for (std::ptrdiff_t i = 0; i < _biq_arr.size(); ++i) {
    _biq_arr[i].clear_buffers();
  }
  _filter_clear_flag = true;
}

} // namespace kiv::tessor::genlib::vocod
