#pragma once

#include "pirl/StageDataSse.h"

#include <xmmintrin.h>

namespace pirl {

// Runs rows 1 to CUR of a filter on one vector, unrolled at compile time.
// Each lane of a row: y = (x - y1) * a + x1, x1 being the same lane of the
// previous row's memory (the row's previous input), y1 its own (its
// previous output). A row's memory is both its previous output and the next
// row's previous input, so the old value travels in mem while the new one
// is stored. On return vect holds row CUR's outputs, not yet stored, and mem
// that row's old memory.
template <int CUR>
class StageProcSse {
public:
  static constexpr int PREV = CUR - 1;

  static inline void process_sample_pos(StageDataSse *stage_arr, __m128 &vect, __m128 &mem) {
    StageProcSse<PREV>::process_sample_pos(stage_arr, vect, mem);
    const __m128 in_prev = mem;
    _mm_store_ps(stage_arr[PREV]._mem, vect);
    mem = _mm_load_ps(stage_arr[CUR]._mem);
    const __m128 coef = _mm_load_ps(stage_arr[CUR]._coef);
    vect = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(vect, mem), coef), in_prev);
  }
};

template <>
class StageProcSse<0> {
public:
  static inline void process_sample_pos(StageDataSse *stage_arr, __m128 &, __m128 &mem) {
    mem = _mm_load_ps(stage_arr[0]._mem);
  }
};

} // namespace pirl
