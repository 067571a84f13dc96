#pragma once

#include "pirl/HalfBandSse.h"

namespace pirl {

// 2x decimator: a polyphase IIR half-band low-pass, two samples in, one out.
// The object must lie on a 16-byte boundary.
template <int NBR_COEFS>
class Downsampler2xSse : public HalfBandSse<NBR_COEFS> {
public:
  // in_ptr[0] then in_ptr[1], in time order.
  float process_sample(const float in_ptr[2]) {
    const __m128 res = this->run(in_ptr[0], in_ptr[1]);
    alignas(16) float lane_arr[4];
    _mm_store_ps(lane_arr, res);
    return 0.5f * (lane_arr[2] + lane_arr[3]);
  }

  // nbr_spl outputs from 2 * nbr_spl inputs; out_ptr may be in_ptr.
  void process_block(float out_ptr[], const float in_ptr[], long nbr_spl) {
    this->run_block(
        nbr_spl,
        [in_ptr](long pos) {
          return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(in_ptr + pos * 2));
        },
        [out_ptr](long pos, __m128 res) {
          const __m128 hi = _mm_movehl_ps(res, res);
          const __m128 sum = _mm_add_ss(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 1, 1, 1)));
          out_ptr[pos] = _mm_cvtss_f32(_mm_mul_ss(sum, _mm_set_ss(0.5f)));
        });
  }
};

} // namespace pirl
