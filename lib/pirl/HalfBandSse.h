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
    if constexpr (NBR_STAGES == 2) {
      run_block_2_rows(nbr_spl, in_fnc, out_fnc);
    } else {
      run_block_rows(nbr_spl, in_fnc, out_fnc);
    }
  }

  Array<StageDataSse, NBR_STAGES + 1> _filter;

private:
  // Any number of rows, one row after the other.
  template <class IN, class OUT>
  void run_block_rows(long nbr_spl, IN in_fnc, OUT out_fnc) {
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

  // Two rows, the same cells with the same operations, grouped so that the
  // loop carries no chain longer than one cell. Row 1 holds cells c1 (lanes
  // 0 and 1) and c3 (lanes 2 and 3), row 2 cells c2 and c4; c3 takes c2's
  // previous output. Run row by row, row 1 waits for row 2 of the previous
  // sample and row 2 for row 1: two cells a sample. Here vector a holds
  // c1 of sample t and c2 of t - 1, vector b c3 of t and c4 of t - 1, so
  // each waits only on itself (and b on a, within the step). Sample 0's row
  // 1 is run before the loop and the last sample's row 2 after it.
  template <class IN, class OUT>
  void run_block_2_rows(long nbr_spl, IN in_fnc, OUT out_fnc) {
    if (nbr_spl <= 0) {
      return;
    }
    const __m128 coef_1 = _mm_load_ps(_filter[1]._coef);
    const __m128 coef_2 = _mm_load_ps(_filter[2]._coef);
    const __m128 mem_0 = _mm_load_ps(_filter[0]._mem);
    const __m128 mem_1 = _mm_load_ps(_filter[1]._mem);
    const __m128 mem_2 = _mm_load_ps(_filter[2]._mem);

    // Row 1 of sample 0.
    const __m128 in_0 = _mm_movelh_ps(in_fnc(0), mem_2);
    const __m128 row_1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(in_0, mem_1), coef_1), mem_0);

    const __m128 coef_a = _mm_movelh_ps(coef_1, coef_2);
    const __m128 coef_b = _mm_movehl_ps(coef_2, coef_1);
    __m128 a = _mm_movelh_ps(row_1, mem_2);
    __m128 a_in = _mm_movelh_ps(in_0, mem_1);
    __m128 b = _mm_movehl_ps(mem_2, row_1);
    __m128 b_in = _mm_shuffle_ps(mem_2, mem_1, _MM_SHUFFLE(3, 2, 1, 0));
    for (long pos = 1; pos < nbr_spl; ++pos) {
      const __m128 a_in_new = _mm_movelh_ps(in_fnc(pos), a);
      a = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(a_in_new, a), coef_a), a_in);
      a_in = a_in_new;
      const __m128 b_in_new = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 3, 2));
      b = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(b_in_new, b), coef_b), b_in);
      b_in = b_in_new;
      out_fnc(pos - 1, b);
    }

    // Row 2 of the last sample, then the rows' memory as run() leaves it.
    const __m128 last_1 = _mm_movelh_ps(a, b);
    const __m128 prev_2 = _mm_movehl_ps(b, a);
    const __m128 prev_1 = _mm_movehl_ps(b_in, a_in);
    const __m128 last_2 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(last_1, prev_2), coef_2), prev_1);
    out_fnc(nbr_spl - 1, last_2);
    _mm_store_ps(_filter[0]._mem, _mm_movelh_ps(a_in, prev_2));
    _mm_store_ps(_filter[1]._mem, last_1);
    _mm_store_ps(_filter[2]._mem, last_2);
  }
};

} // namespace pirl
