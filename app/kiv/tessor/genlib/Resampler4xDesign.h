#pragma once

#include "kiv/mem/DynArray.h"
#include "pirl/PolyphaseIir2Designer.h"

#include <algorithm>

namespace kiv::tessor::genlib {

// The designs of both 4x cascades: 69 dB, the steep filter (transition
// 0.01, 8 coefficients) at the lower rate, the loose one (0.2, 3) above it.
constexpr double RESAMPLER_4X_ATTEN = 69;
constexpr double RESAMPLER_4X_TBW_12 = 0.01;
constexpr double RESAMPLER_4X_TBW_24 = 0.2;
constexpr int RESAMPLER_4X_NBR_COEF_12 = 8;
constexpr int RESAMPLER_4X_NBR_COEF_24 = 3;

// One 2x stage of each kind per channel, for both 4x directions; DERIVED
// gives process_block_1ch.
template <typename DERIVED, template <int> class STAGE>
class Resampler4xChannels {
public:
  static constexpr int NBR_COEF_12 = RESAMPLER_4X_NBR_COEF_12;
  static constexpr int NBR_COEF_24 = RESAMPLER_4X_NBR_COEF_24;

  // Keeps the first channels, designs the new ones, then clears all.
  void set_nbr_chn(int nbr_chn) {
    nbr_chn = std::max(nbr_chn, 0);
    const int nbr_kept = std::min(nbr_chn, _nbr_chn);
    _chn_arr.copy_array(_chn_arr.data(), nbr_kept, nbr_chn);
    for (int chn = nbr_kept; chn < nbr_chn; ++chn) {
      _chn_arr[chn].config();
    }
    _nbr_chn = nbr_chn;
    clear_buffers();
  }
  int get_nbr_chn() const { return _nbr_chn; }
  void clear_buffers() {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      _chn_arr[chn]._st_12.clear_buffers();
      _chn_arr[chn]._st_24.clear_buffers();
    }
  }
  // Every channel; sources advanced by src_pos, destinations by dst_pos.
  void process_block(float *const dst_ptr_arr[], const float *const src_ptr_arr[], long src_pos, long dst_pos,
                     long nbr_spl) {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      static_cast<DERIVED *>(this)->process_block_1ch(chn, dst_ptr_arr[chn] + dst_pos, src_ptr_arr[chn] + src_pos,
                                                      nbr_spl);
    }
  }

protected:
  class alignas(16) ChnProc {
  public:
    void config() {
      double coef_12[NBR_COEF_12 + 1];
      double coef_24[NBR_COEF_24 + 1];
      // The designs give exactly these counts.
      pirl::PolyphaseIir2Designer::compute_coefs(coef_12, RESAMPLER_4X_ATTEN, RESAMPLER_4X_TBW_12);
      pirl::PolyphaseIir2Designer::compute_coefs(coef_24, RESAMPLER_4X_ATTEN, RESAMPLER_4X_TBW_24);
      _st_12.set_coefs(coef_12);
      _st_24.set_coefs(coef_24);
    }

    STAGE<NBR_COEF_12> _st_12;
    STAGE<NBR_COEF_24> _st_24;
  };

  kiv::mem::DynArray<ChnProc, 16> _chn_arr;
  int _nbr_chn = 0;
};

} // namespace kiv::tessor::genlib
