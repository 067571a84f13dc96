#pragma once

#include <algorithm>
#include <cmath>

namespace kiv::tessor::genlib::idol {

template <class LADDER, bool FATNESS_FLAG>
FilterBreedLadder<LADDER, FATNESS_FLAG>::FilterBreedLadder() {
  _freq.set_sample_freq(_sample_freq);
  _freq.set_inertia_time(FREQ_SMOOTH_TIME);
  _freq.force_val(1000);
}

template <class LADDER, bool FATNESS_FLAG>
float FilterBreedLadder<LADDER, FATNESS_FLAG>::conv_reso(double reso) {
  return float(0.5 * std::pow(reso, 8) + 0.5 * reso);
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_set_nbr_chn(int nbr_chn) {
  nbr_chn = std::max(nbr_chn, 0);
  _dspl.set_nbr_chn(nbr_chn);
  _uspl.set_nbr_chn(nbr_chn);
  _filter_arr.copy_array(_filter_arr.data(), std::min(nbr_chn, _nbr_chn), nbr_chn);
  _nbr_chn = nbr_chn;
  const float reso = conv_reso(_reso);
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    LADDER &filter = _filter_arr[chn];
    filter.set_sample_freq(float(_sample_freq * OVRSPL));
    filter.set_freq(float(_freq.get_val()));
    filter.set_reso(reso);
    if constexpr (FATNESS_FLAG) {
      filter.set_fatness(float(_fatness));
    }
  }
  _dirty_flag = true;
  do_clear_buffers();
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_set_sample_freq(double fs) {
  if (!(fs > 0) || !std::isfinite(fs)) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _filter_arr[chn].set_sample_freq(float(fs * OVRSPL));
  }
  _freq.set_sample_freq(fs);
  if (fs != _sample_freq) {
    _dirty_flag = true;
  }
  _sample_freq = fs;
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_set_freq(double freq) {
  // A NaN would stay in the glide for good; the ladders bound the rest.
  if (std::isnan(freq)) {
    return;
  }
  _freq.set_val(freq);
  _freq_dirty_flag = true;
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_set_reso(double reso) {
  if (std::isnan(reso)) {
    return;
  }
  const float val = conv_reso(reso);
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _filter_arr[chn].set_reso(val);
  }
  if (reso != _reso) {
    _dirty_flag = true;
  }
  _reso = reso;
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_set_fatness(double fatness) {
  if constexpr (FATNESS_FLAG) {
    if (std::isnan(fatness)) {
      return;
    }
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      _filter_arr[chn].set_fatness(float(fatness));
    }
    _fatness = fatness;
  }
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_update_filter() {
  if (_dirty_flag) {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      _filter_arr[chn].update_eq();
    }
    _dirty_flag = false;
  }
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_process_block(float *const dst_arr[], const float *const src_arr[],
                                                               long pos_beg, long pos_end) {
  if (_buf_tmp_ptr == nullptr) {
    return;
  }
  while (pos_end - pos_beg > MAX_BLOCK_LEN) {
    do_process_block(dst_arr, src_arr, pos_beg, pos_beg + MAX_BLOCK_LEN);
    pos_beg += MAX_BLOCK_LEN;
  }
  const long nbr_spl = pos_end - pos_beg;
  if (nbr_spl <= 0) {
    return;
  }
  const long nbr_spl_ovr = nbr_spl * OVRSPL;
  const float freq_beg = float(_freq.get_val());
  _freq.tick(nbr_spl);
  const float freq_end = float(_freq.get_val());
  const float freq_step = (freq_end - freq_beg) / float(nbr_spl_ovr);

  for (int chn = 0; chn < _nbr_chn; ++chn) {
    LADDER &filter = _filter_arr[chn];
    _uspl.process_block_1ch(chn, _buf_tmp_ptr, src_arr[chn] + pos_beg, nbr_spl);
    if (freq_beg != freq_end) {
      float freq = freq_beg;
      for (long pos = 0; pos < nbr_spl_ovr; ++pos) {
        freq += freq_step;
        filter.set_freq_and_update_eq_fast(freq);
        _buf_tmp_ptr[pos] = filter.process_sample(_buf_tmp_ptr[pos]);
      }
    } else {
      filter.process_block(_buf_tmp_ptr, nbr_spl_ovr);
    }
    _dspl.process_block_1ch(chn, dst_arr[chn] + pos_beg, _buf_tmp_ptr, nbr_spl);
  }
  _freq_dirty_flag = false;
}

template <class LADDER, bool FATNESS_FLAG>
void FilterBreedLadder<LADDER, FATNESS_FLAG>::do_clear_buffers() {
  _freq.clear_buffers();
  const float freq = float(_freq.get_val());
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _filter_arr[chn].set_freq(freq);
  }
  _dirty_flag = true;
  do_update_filter();
  _dspl.clear_buffers();
  _uspl.clear_buffers();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _filter_arr[chn].clear_buffers();
  }
}

} // namespace kiv::tessor::genlib::idol
