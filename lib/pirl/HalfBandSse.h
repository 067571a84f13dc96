#pragma once

#include "pirl/Array.h"
#include "pirl/StageDataSse.h"
#include "pirl/StageProcSse.h"

#include <xmmintrin.h>

namespace pirl {

// The rows shared by the 2x decimator and interpolator: NBR_COEFS all-pass
// cells, four to a row, behind a row of state only. Lanes 0 and 1 take the
// new input, lanes 2 and 3 the last row's previous lanes 0 and 1, so the two
// polyphase paths run in one vector, one low-rate sample late.
template <int NBR_COEFS>
class HalfBandSse {
  static_assert(NBR_COEFS >= 1, "at least one coefficient");

public:
  static constexpr int NBR_STAGES = (NBR_COEFS + 3) / 4;

  HalfBandSse() {
    if ((NBR_COEFS & 1) != 0) {
      // The lane no coefficient fills becomes an identity cell.
      _filter[NBR_STAGES]._coef[(NBR_COEFS ^ 1) & 3] = 1.0f;
    }
  }

  // Coefficient i goes to row 1 + i / 4, lane (i XOR 1) AND 3; the state stays.
  void set_coefs(const double coef_arr[NBR_COEFS]) {
    for (int i = 0; i < NBR_COEFS; ++i) {
      _filter[1 + i / 4]._coef[(i ^ 1) & 3] = static_cast<float>(coef_arr[i]);
    }
  }

  void clear_buffers() {
    for (long row = 0; row < _filter.size(); ++row) {
      for (float &m : _filter[row]._mem) {
        m = 0;
      }
    }
  }

protected:
  // The rows' result for a vector whose lanes 0 and 1 are (in_0, in_1).
  __m128 run(float in_0, float in_1) {
    const float *last_ptr = _filter[NBR_STAGES]._mem;
    __m128 vect = _mm_setr_ps(in_0, in_1, last_ptr[0], last_ptr[1]);
    __m128 mem;
    StageProcSse<NBR_STAGES>::process_sample_pos(&_filter[0], vect, mem);
    _mm_store_ps(_filter[NBR_STAGES]._mem, vect);
    return vect;
  }

  // A block with the rows' memory held in registers: in_fnc(pos) gives the
  // vector whose lanes 0 and 1 enter, out_fnc(pos, result) takes the result.
  template <class IN, class OUT>
  void run_block(long nbr_spl, IN in_fnc, OUT out_fnc) {
    __m128 coef_arr[NBR_STAGES + 1];
    __m128 mem_arr[NBR_STAGES + 1];
    for (int row = 0; row <= NBR_STAGES; ++row) {
      coef_arr[row] = _mm_load_ps(_filter[row]._coef);
      mem_arr[row] = _mm_load_ps(_filter[row]._mem);
    }
    for (long pos = 0; pos < nbr_spl; ++pos) {
      __m128 vect = _mm_movelh_ps(in_fnc(pos), mem_arr[NBR_STAGES]);
      __m128 mem = mem_arr[0];
      for (int row = 1; row <= NBR_STAGES; ++row) {
        const __m128 in_prev = mem;
        mem_arr[row - 1] = vect;
        mem = mem_arr[row];
        vect = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vect, mem), coef_arr[row]), in_prev);
      }
      mem_arr[NBR_STAGES] = vect;
      out_fnc(pos, vect);
    }
    for (int row = 0; row <= NBR_STAGES; ++row) {
      _mm_store_ps(_filter[row]._mem, mem_arr[row]);
    }
  }

  Array<StageDataSse, NBR_STAGES + 1> _filter;
};

} // namespace pirl
