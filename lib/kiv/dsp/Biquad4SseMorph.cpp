#include "kiv/dsp/Biquad4SseMorph.h"

#include <algorithm>
#include <iterator>

namespace kiv::dsp {

namespace {

// Scalar view of the coefficient and memory vectors for the lane-by-lane
// kernels.
struct Lanes {
  alignas(16) float c[5][4];
  alignas(16) float s[5][4];
  alignas(16) float x[2][4];
  alignas(16) float y[2][4];
};

inline float biq(const float c[5][4], int l, float x, float x1, float x2, float y1, float y2) {
  return c[0][l] * x + c[1][l] * x1 + c[2][l] * x2 - (c[3][l] * y1 + c[4][l] * y2);
}

} // namespace

Biquad4SseMorph::Biquad4SseMorph() {
  const __m128 zero = _mm_setzero_ps();
  for (int i = 0; i < NBR_COEFS; ++i) {
    _coef[i] = zero;
    _step[i] = zero;
    _target[i] = zero;
    _pending[i] = zero;
  }
  _coef[B0] = _mm_set1_ps(1.0f);
  _target[B0] = _coef[B0];
  _pending[B0] = _coef[B0];
  for (int i = 0; i < 2; ++i) {
    _mem_x[i] = zero;
    _mem_y[i] = zero;
  }
}

void Biquad4SseMorph::set_lane(__m128 &v, int lane, float val) {
  alignas(16) float tmp[4];
  _mm_store_ps(tmp, v);
  tmp[lane] = val;
  v = _mm_load_ps(tmp);
}

float Biquad4SseMorph::get_lane(const __m128 &v, int lane) {
  alignas(16) float tmp[4];
  _mm_store_ps(tmp, v);
  return tmp[lane];
}

void Biquad4SseMorph::set_ramp_time(int nbr_spl) {
  nbr_spl = std::max(nbr_spl, 1);
  if (nbr_spl == _ramp_len) {
    return;
  }
  if (_nbr_rem_spl > 0 && _nbr_rem_spl == _ramp_len) {
    const __m128 scale = _mm_set1_ps(float(_ramp_len) / float(nbr_spl));
    for (auto &s : _step) {
      s = _mm_mul_ps(s, scale);
    }
    _nbr_rem_spl = nbr_spl;
  }
  _ramp_len = nbr_spl;
}

void Biquad4SseMorph::set_z_eq(const float b[NBR_LANES][3], const float a[NBR_LANES][3], bool ramp_flag) {
  for (int lane = 0; lane < NBR_LANES; ++lane) {
    set_z_eq_one(lane, b[lane], a[lane], ramp_flag);
  }
}

void Biquad4SseMorph::set_z_eq_one(int lane, const float b[3], const float a[3], bool ramp_flag) {
  const float val[NBR_COEFS] = {b[0], b[1], b[2], a[1], a[2]};
  if (!ramp_flag) {
    for (int i = 0; i < NBR_COEFS; ++i) {
      set_lane(_coef[i], lane, val[i]);
      if (_nbr_rem_spl > 0) {
        set_lane(_step[i], lane, 0);
        set_lane(_target[i], lane, val[i]);
      }
      if (_pending_flag) {
        set_lane(_pending[i], lane, val[i]);
      }
    }
    return;
  }
  if (_nbr_rem_spl > 0 && _nbr_rem_spl < _ramp_len) {
    // Past its first sample: the change waits for the glide's end.
    if (!_pending_flag) {
      std::copy(std::begin(_target), std::end(_target), std::begin(_pending));
      _pending_flag = true;
    }
    for (int i = 0; i < NBR_COEFS; ++i) {
      set_lane(_pending[i], lane, val[i]);
    }
    return;
  }
  if (_nbr_rem_spl == 0) {
    std::copy(std::begin(_coef), std::end(_coef), std::begin(_target));
    for (auto &s : _step) {
      s = _mm_setzero_ps();
    }
    _nbr_rem_spl = _ramp_len;
  }
  const float inv_len = 1.0f / float(_ramp_len);
  for (int i = 0; i < NBR_COEFS; ++i) {
    set_lane(_step[i], lane, (val[i] - get_lane(_coef[i], lane)) * inv_len);
    set_lane(_target[i], lane, val[i]);
  }
}

void Biquad4SseMorph::get_z_eq_one(int lane, float b[3], float a[3]) const {
  b[0] = get_lane(_coef[B0], lane);
  b[1] = get_lane(_coef[B1], lane);
  b[2] = get_lane(_coef[B2], lane);
  a[0] = 1;
  a[1] = get_lane(_coef[A1], lane);
  a[2] = get_lane(_coef[A2], lane);
}

void Biquad4SseMorph::get_z_eq_one_target(int lane, float b[3], float a[3]) const {
  if (_nbr_rem_spl == 0) {
    get_z_eq_one(lane, b, a);
    return;
  }
  b[0] = get_lane(_target[B0], lane);
  b[1] = get_lane(_target[B1], lane);
  b[2] = get_lane(_target[B2], lane);
  a[0] = 1;
  a[1] = get_lane(_target[A1], lane);
  a[2] = get_lane(_target[A2], lane);
}

void Biquad4SseMorph::set_state_one(int lane, const float mem_x[2], const float mem_y[2]) {
  for (int i = 0; i < 2; ++i) {
    set_lane(_mem_x[i], lane, mem_x[i]);
    set_lane(_mem_y[i], lane, mem_y[i]);
  }
}

void Biquad4SseMorph::get_state_one(int lane, float mem_x[2], float mem_y[2]) const {
  for (int i = 0; i < 2; ++i) {
    mem_x[i] = get_lane(_mem_x[i], lane);
    mem_y[i] = get_lane(_mem_y[i], lane);
  }
}

void Biquad4SseMorph::neutralise() {
  const float b[3] = {1, 0, 0};
  const float a[3] = {1, 0, 0};
  for (int lane = 0; lane < NBR_LANES; ++lane) {
    set_z_eq_one(lane, b, a, false);
  }
}

void Biquad4SseMorph::neutralise_ramp() {
  const float b[3] = {1, 0, 0};
  const float a[3] = {1, 0, 0};
  for (int lane = 0; lane < NBR_LANES; ++lane) {
    set_z_eq_one(lane, b, a, true);
  }
}

void Biquad4SseMorph::clear_buffers() {
  for (int i = 0; i < 2; ++i) {
    _mem_x[i] = _mm_setzero_ps();
    _mem_y[i] = _mm_setzero_ps();
  }
  if (_nbr_rem_spl > 0) {
    const __m128 *end_ptr = _pending_flag ? _pending : _target;
    std::copy(end_ptr, end_ptr + NBR_COEFS, std::begin(_coef));
    for (auto &s : _step) {
      s = _mm_setzero_ps();
    }
    _nbr_rem_spl = 0;
  }
  _pending_flag = false;
}

void Biquad4SseMorph::clear_buffers_one(int lane) {
  const float zero[2] = {0, 0};
  set_state_one(lane, zero, zero);
}

void Biquad4SseMorph::handle_ramp_post(long nbr_spl) {
  if (_nbr_rem_spl <= 0) {
    return;
  }
  _nbr_rem_spl -= int(nbr_spl);
  if (_nbr_rem_spl > 0) {
    return;
  }
  _nbr_rem_spl = 0;
  std::copy(std::begin(_target), std::end(_target), std::begin(_coef));
  for (auto &s : _step) {
    s = _mm_setzero_ps();
  }
  if (_pending_flag) {
    start_ramp_to_pending();
  }
}

void Biquad4SseMorph::start_ramp_to_pending() {
  const __m128 inv_len = _mm_set1_ps(1.0f / float(_ramp_len));
  for (int i = 0; i < NBR_COEFS; ++i) {
    _step[i] = _mm_mul_ps(_mm_sub_ps(_pending[i], _target[i]), inv_len);
    _target[i] = _pending[i];
  }
  _pending_flag = false;
  _nbr_rem_spl = _ramp_len;
}

// Cuts the block so that no piece crosses the end of a glide.
template <class F>
void Biquad4SseMorph::run_pieces(long nbr_spl, F fnc) {
  long pos = 0;
  while (pos < nbr_spl) {
    if (_nbr_rem_spl > 0) {
      const long work = std::min(nbr_spl - pos, long(_nbr_rem_spl));
      fnc(pos, work, true);
      handle_ramp_post(work);
      pos += work;
    } else {
      fnc(pos, nbr_spl - pos, false);
      pos = nbr_spl;
    }
  }
}

template <bool RAMP>
void Biquad4SseMorph::run_parallel(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  __m128 b0 = _coef[B0];
  __m128 b1 = _coef[B1];
  __m128 b2 = _coef[B2];
  __m128 a1 = _coef[A1];
  __m128 a2 = _coef[A2];
  __m128 x1 = _mem_x[0];
  __m128 x2 = _mem_x[1];
  __m128 y1 = _mem_y[0];
  __m128 y2 = _mem_y[1];
  for (long i = 0; i < nbr_spl; ++i) {
    const __m128 x = _mm_loadu_ps(src_ptr + i * 4);
    const __m128 fwd = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, x1)), _mm_mul_ps(b2, x2));
    const __m128 y = _mm_sub_ps(fwd, _mm_add_ps(_mm_mul_ps(a1, y1), _mm_mul_ps(a2, y2)));
    _mm_storeu_ps(dst_ptr + i * 4, y);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    if constexpr (RAMP) {
      b0 = _mm_add_ps(b0, _step[B0]);
      b1 = _mm_add_ps(b1, _step[B1]);
      b2 = _mm_add_ps(b2, _step[B2]);
      a1 = _mm_add_ps(a1, _step[A1]);
      a2 = _mm_add_ps(a2, _step[A2]);
    }
  }
  if constexpr (RAMP) {
    _coef[B0] = b0;
    _coef[B1] = b1;
    _coef[B2] = b2;
    _coef[A1] = a1;
    _coef[A2] = a2;
  }
  _mem_x[0] = x1;
  _mem_x[1] = x2;
  _mem_y[0] = y1;
  _mem_y[1] = y2;
}

template <bool RAMP>
void Biquad4SseMorph::run_serial(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  Lanes l;
  for (int i = 0; i < NBR_COEFS; ++i) {
    _mm_store_ps(l.c[i], _coef[i]);
    _mm_store_ps(l.s[i], _step[i]);
  }
  for (int i = 0; i < 2; ++i) {
    _mm_store_ps(l.x[i], _mem_x[i]);
    _mm_store_ps(l.y[i], _mem_y[i]);
  }
  for (long pos = 0; pos < nbr_spl; ++pos) {
    float v = src_ptr[pos];
    for (int lane = 0; lane < NBR_LANES; ++lane) {
      const float y = biq(l.c, lane, v, l.x[0][lane], l.x[1][lane], l.y[0][lane], l.y[1][lane]);
      l.x[1][lane] = l.x[0][lane];
      l.x[0][lane] = v;
      l.y[1][lane] = l.y[0][lane];
      l.y[0][lane] = y;
      v = y;
    }
    dst_ptr[pos] = v;
    if constexpr (RAMP) {
      for (int i = 0; i < NBR_COEFS; ++i) {
        for (int lane = 0; lane < NBR_LANES; ++lane) {
          l.c[i][lane] += l.s[i][lane];
        }
      }
    }
  }
  for (int i = 0; i < NBR_COEFS; ++i) {
    _coef[i] = _mm_load_ps(l.c[i]);
  }
  for (int i = 0; i < 2; ++i) {
    _mem_x[i] = _mm_load_ps(l.x[i]);
    _mem_y[i] = _mm_load_ps(l.y[i]);
  }
}

template <bool RAMP>
void Biquad4SseMorph::run_2x2(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  Lanes l;
  for (int i = 0; i < NBR_COEFS; ++i) {
    _mm_store_ps(l.c[i], _coef[i]);
    _mm_store_ps(l.s[i], _step[i]);
  }
  for (int i = 0; i < 2; ++i) {
    _mm_store_ps(l.x[i], _mem_x[i]);
    _mm_store_ps(l.y[i], _mem_y[i]);
  }
  for (long pos = 0; pos < nbr_spl; ++pos) {
    for (int chn = 0; chn < 2; ++chn) {
      float v = src_ptr[pos * 2 + chn];
      for (int stage = 0; stage < 2; ++stage) {
        const int lane = chn + 2 * stage;
        const float y = biq(l.c, lane, v, l.x[0][lane], l.x[1][lane], l.y[0][lane], l.y[1][lane]);
        l.x[1][lane] = l.x[0][lane];
        l.x[0][lane] = v;
        l.y[1][lane] = l.y[0][lane];
        l.y[0][lane] = y;
        v = y;
      }
      dst_ptr[pos * 2 + chn] = v;
    }
    if constexpr (RAMP) {
      for (int i = 0; i < NBR_COEFS; ++i) {
        for (int lane = 0; lane < NBR_LANES; ++lane) {
          l.c[i][lane] += l.s[i][lane];
        }
      }
    }
  }
  for (int i = 0; i < NBR_COEFS; ++i) {
    _coef[i] = _mm_load_ps(l.c[i]);
  }
  for (int i = 0; i < 2; ++i) {
    _mem_x[i] = _mm_load_ps(l.x[i]);
    _mem_y[i] = _mm_load_ps(l.y[i]);
  }
}

void Biquad4SseMorph::process_block_parallel(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  run_pieces(nbr_spl, [&](long pos, long len, bool ramp) {
    if (ramp) {
      run_parallel<true>(dst_ptr + pos * 4, src_ptr + pos * 4, len);
    } else {
      run_parallel<false>(dst_ptr + pos * 4, src_ptr + pos * 4, len);
    }
  });
}

void Biquad4SseMorph::process_block_serial_immediate(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  run_pieces(nbr_spl, [&](long pos, long len, bool ramp) {
    if (ramp) {
      run_serial<true>(dst_ptr + pos, src_ptr + pos, len);
    } else {
      run_serial<false>(dst_ptr + pos, src_ptr + pos, len);
    }
  });
}

void Biquad4SseMorph::process_block_2x2_immediate(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  run_pieces(nbr_spl, [&](long pos, long len, bool ramp) {
    if (ramp) {
      run_2x2<true>(dst_ptr + pos * 2, src_ptr + pos * 2, len);
    } else {
      run_2x2<false>(dst_ptr + pos * 2, src_ptr + pos * 2, len);
    }
  });
}

} // namespace kiv::dsp
