#pragma once

#include "pirl/HalfBandSse.h"

namespace pirl {

// 2x interpolator: a polyphase IIR half-band low-pass, one sample in, two
// out, no gain. The object must lie on a 16-byte boundary.
template <int NBR_COEFS>
class Upsampler2xSse : public HalfBandSse<NBR_COEFS> {
public:
  void process_sample(float &out_0, float &out_1, float input) {
    const __m128 res = this->run(input, input);
    alignas(16) float lane_arr[4];
    _mm_store_ps(lane_arr, res);
    out_0 = lane_arr[3];
    out_1 = lane_arr[2];
  }

  // 2 * nbr_spl outputs from nbr_spl inputs, input i giving outputs 2i and 2i + 1.
  void process_block(float out_ptr[], const float in_ptr[], long nbr_spl) {
    this->run_block(
        nbr_spl, [in_ptr](long pos) { return _mm_set1_ps(in_ptr[pos]); },
        [out_ptr](long pos, __m128 res) {
          _mm_storel_pi(reinterpret_cast<__m64 *>(out_ptr + pos * 2),
                        _mm_shuffle_ps(res, res, _MM_SHUFFLE(2, 3, 2, 3)));
        });
  }
};

} // namespace pirl
