#include "kiv/dsp/BasicMixing.h"

#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kiv::dsp::BasicMixing;
using kiv::dsp::StereoLevel;

// Odd, so that nothing relies on pairs of frames.
constexpr int32_t NBR_SPL = 5;
// Room for groups of four, and for strides up to 4.
constexpr int BUF_LEN = NBR_SPL * 4;

// Four sources and four destinations, every value distinct and non-zero, so
// that a value written or left at the wrong place shows.
struct Bufs {
  std::array<std::vector<float>, 4> src;
  std::array<std::vector<float>, 4> dst;

  Bufs() {
    for (int k = 0; k < 4; ++k) {
      src[k].resize(BUF_LEN);
      dst[k].resize(BUF_LEN);
      for (int pos = 0; pos < BUF_LEN; ++pos) {
        src[k][pos] = 0.37f * float(pos + 1) - 0.81f * float(k) + 0.013f * float(pos * pos);
        dst[k][pos] = -1.5f + 0.11f * float(pos) + 2.0f * float(k);
      }
    }
  }

  float *d(int k) { return dst[k].data(); }
  const float *s(int k) { return src[k].data(); }
};

// The buffers each kernel shape takes, in argument order.
template <class F>
void shape_1(Bufs &b, F f) {
  f(b.d(0));
}
template <class F>
void shape_2(Bufs &b, F f) {
  f(b.d(0), b.d(1));
}
template <class F>
void shape_1_1(Bufs &b, F f) {
  f(b.d(0), b.s(0));
}
template <class F>
void shape_1_2(Bufs &b, F f) {
  f(b.d(0), b.d(1), b.s(0));
}
template <class F>
void shape_2_1(Bufs &b, F f) {
  f(b.d(0), b.s(0), b.s(1));
}
template <class F>
void shape_2_2(Bufs &b, F f) {
  f(b.d(0), b.d(1), b.s(0), b.s(1));
}

// The gain of each frame as the reference computes it: a float stepped after
// each frame.
struct Gain {
  float _val;
  float _step;

  static Gain one() { return Gain{1.0f, 0.0f}; }
  static Gain cst(float val) { return Gain{val, 0.0f}; }
  static Gain ramp(float beg, float end, int32_t nbr_spl) { return Gain{beg, float((double(end) - beg) / nbr_spl)}; }
  // Spread and matrix ramps: (end - beg) times the rounded reciprocal.
  static Gain ramp_r(float beg, float end, int32_t nbr_spl) {
    return Gain{beg, float((double(end) - beg) * double(float(1.0 / nbr_spl)))};
  }
  double val() const { return _val; }
  void next() { _val += _step; }
};

template <bool MIX>
void put(float &dst, double val) {
  dst = MIX ? float(dst + val) : float(val);
}

// Reference loops, in double precision, one per kernel family.
void ref_scale_1(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    b.dst[0][i] = float(g.val() * b.dst[0][i]);
  }
}
void ref_scale_2(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    b.dst[0][i] = float(g.val() * b.dst[0][i]);
    b.dst[1][i] = float(g.val() * b.dst[1][i]);
  }
}
template <bool MIX>
void ref_1_1(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][i], g.val() * b.src[0][i]);
  }
}
template <bool MIX>
void ref_1_2(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][i], g.val() * b.src[0][i]);
    put<MIX>(b.dst[1][i], g.val() * b.src[0][i]);
  }
}
template <bool MIX>
void ref_2_1(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][i], g.val() * (double(b.src[0][i]) + b.src[1][i]));
  }
}
template <bool MIX>
void ref_2_2(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][i], g.val() * b.src[0][i]);
    put<MIX>(b.dst[1][i], g.val() * b.src[1][i]);
  }
}
template <bool MIX>
void ref_1_2i(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][2 * i], g.val() * b.src[0][i]);
    put<MIX>(b.dst[0][2 * i + 1], g.val() * b.src[0][i]);
  }
}
template <bool MIX>
void ref_2_2i(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][2 * i], g.val() * b.src[0][i]);
    put<MIX>(b.dst[0][2 * i + 1], g.val() * b.src[1][i]);
  }
}
template <bool MIX>
void ref_2i_1(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][i], g.val() * (double(b.src[0][2 * i]) + b.src[0][2 * i + 1]));
  }
}
template <bool MIX>
void ref_2i_2(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    put<MIX>(b.dst[0][i], g.val() * b.src[0][2 * i]);
    put<MIX>(b.dst[1][i], g.val() * b.src[0][2 * i + 1]);
  }
}
template <bool MIX>
void ref_spread(Bufs &b, int32_t n, Gain g_1, Gain g_2) {
  for (int i = 0; i < n; ++i, g_1.next(), g_2.next()) {
    put<MIX>(b.dst[0][i], g_1.val() * b.src[0][i]);
    put<MIX>(b.dst[1][i], g_2.val() * b.src[0][i]);
  }
}
void ref_xfade(Bufs &b, int32_t n, Gain x) {
  for (int i = 0; i < n; ++i, x.next()) {
    const double s_1 = b.src[0][i];
    b.dst[0][i] = float(s_1 + x.val() * (b.src[1][i] - s_1));
  }
}
template <bool MIX>
void ref_mat(Bufs &b, int32_t n, Gain l2l, Gain l2r, Gain r2l, Gain r2r) {
  for (int i = 0; i < n; ++i, l2l.next(), l2r.next(), r2l.next(), r2r.next()) {
    const double s_l = b.src[0][i];
    const double s_r = b.src[1][i];
    put<MIX>(b.dst[0][i], l2l.val() * s_l + r2l.val() * s_r);
    put<MIX>(b.dst[1][i], l2r.val() * s_l + r2r.val() * s_r);
  }
}
void ref_fill(Bufs &b, int32_t n, Gain g) {
  for (int i = 0; i < n; ++i, g.next()) {
    b.dst[0][i] = float(g.val());
  }
}

constexpr float VOL = 0.75f;
constexpr float BEG = 0.25f;
constexpr float END = 1.5f;
const StereoLevel MAT_BEG(0.9f, 0.2f, -0.3f, 1.1f);
const StereoLevel MAT_END(0.1f, 0.7f, 0.4f, -0.6f);

template <bool MIX>
void ref_mat_v(Bufs &b, int32_t n) {
  ref_mat<MIX>(b, n, Gain::cst(MAT_BEG.get_l2l()), Gain::cst(MAT_BEG.get_l2r()), Gain::cst(MAT_BEG.get_r2l()),
               Gain::cst(MAT_BEG.get_r2r()));
}
template <bool MIX>
void ref_mat_vlr(Bufs &b, int32_t n) {
  ref_mat<MIX>(b, n, Gain::ramp_r(MAT_BEG.get_l2l(), MAT_END.get_l2l(), n),
               Gain::ramp_r(MAT_BEG.get_l2r(), MAT_END.get_l2r(), n),
               Gain::ramp_r(MAT_BEG.get_r2l(), MAT_END.get_r2l(), n),
               Gain::ramp_r(MAT_BEG.get_r2r(), MAT_END.get_r2r(), n));
}

struct Case {
  const char *name;
  void (*kernel)(Bufs &, int32_t);
  void (*ref)(Bufs &, int32_t);
};

// The _v, _vlr and _vlrauto entries of a family (with different gains), and
// its unity entry.
#define KIV_GAIN_ROWS(NAME, SHAPE, REF)                                                                                \
  {#NAME "_v", [](Bufs &b, int32_t n) { SHAPE(b, [n](auto... p) { BasicMixing::NAME##_v(p..., n, VOL); }); },          \
   [](Bufs &b, int32_t n) { REF(b, n, Gain::cst(VOL)); }},                                                             \
      {#NAME "_vlr",                                                                                                   \
       [](Bufs &b, int32_t n) { SHAPE(b, [n](auto... p) { BasicMixing::NAME##_vlr(p..., n, BEG, END); }); },           \
       [](Bufs &b, int32_t n) { REF(b, n, Gain::ramp(BEG, END, n)); }},                                                \
  {                                                                                                                    \
#NAME "_vlrauto",                                                                                       \
       [](Bufs &b, int32_t n) { SHAPE(b, [n](auto... p) { BasicMixing::NAME##_vlrauto(p..., n, BEG, END); }); }, \
       [](Bufs &b, int32_t n) { REF(b, n, Gain::ramp(BEG, END, n)); }              \
  }
#define KIV_GAIN_ROWS_UNITY(NAME, SHAPE, REF)                                                                          \
  {#NAME, [](Bufs &b, int32_t n) { SHAPE(b, [n](auto... p) { BasicMixing::NAME(p..., n); }); },                        \
   [](Bufs &b, int32_t n) { REF(b, n, Gain::one()); }},                                                                \
      KIV_GAIN_ROWS(NAME, SHAPE, REF)

// Every entry of the table, with its reference.
const std::vector<Case> &use_cases() {
  static const std::vector<Case> cases = {
      KIV_GAIN_ROWS(scale_1, shape_1, ref_scale_1),
      KIV_GAIN_ROWS(scale_2, shape_2, ref_scale_2),
      KIV_GAIN_ROWS_UNITY(copy_1_1, shape_1_1, ref_1_1<false>),
      KIV_GAIN_ROWS_UNITY(copy_1_2, shape_1_2, ref_1_2<false>),
      KIV_GAIN_ROWS_UNITY(copy_2_1, shape_2_1, ref_2_1<false>),
      KIV_GAIN_ROWS_UNITY(copy_2_2, shape_2_2, ref_2_2<false>),
      KIV_GAIN_ROWS_UNITY(copy_1_2i, shape_1_1, ref_1_2i<false>),
      KIV_GAIN_ROWS_UNITY(copy_2_2i, shape_2_1, ref_2_2i<false>),
      KIV_GAIN_ROWS_UNITY(copy_2i_1, shape_1_1, ref_2i_1<false>),
      KIV_GAIN_ROWS_UNITY(copy_2i_2, shape_1_2, ref_2i_2<false>),
      KIV_GAIN_ROWS_UNITY(mix_1_1, shape_1_1, ref_1_1<true>),
      KIV_GAIN_ROWS_UNITY(mix_1_2, shape_1_2, ref_1_2<true>),
      KIV_GAIN_ROWS_UNITY(mix_2_1, shape_2_1, ref_2_1<true>),
      KIV_GAIN_ROWS_UNITY(mix_2_2, shape_2_2, ref_2_2<true>),
      KIV_GAIN_ROWS_UNITY(mix_1_2i, shape_1_1, ref_1_2i<true>),
      KIV_GAIN_ROWS_UNITY(mix_2_2i, shape_2_1, ref_2_2i<true>),
      KIV_GAIN_ROWS_UNITY(mix_2i_1, shape_1_1, ref_2i_1<true>),
      KIV_GAIN_ROWS_UNITY(mix_2i_2, shape_1_2, ref_2i_2<true>),
      KIV_GAIN_ROWS(copy_xfade_2_1, shape_2_1, ref_xfade),
      {"fill", [](Bufs &b, int32_t n) { BasicMixing::fill(b.d(0), n, VOL); },
       [](Bufs &b, int32_t n) { ref_fill(b, n, Gain::cst(VOL)); }},
      {"fill_lr", [](Bufs &b, int32_t n) { BasicMixing::fill_lr(b.d(0), n, BEG, END); },
       [](Bufs &b, int32_t n) { ref_fill(b, n, Gain::ramp(BEG, END, n)); }},
      {"fill_lrauto", [](Bufs &b, int32_t n) { BasicMixing::fill_lrauto(b.d(0), n, BEG, END); },
       [](Bufs &b, int32_t n) { ref_fill(b, n, Gain::ramp(BEG, END, n)); }},
      {"copy_spread_1_2_v",
       [](Bufs &b, int32_t n) { BasicMixing::copy_spread_1_2_v(b.d(0), b.d(1), b.s(0), n, VOL, BEG); },
       [](Bufs &b, int32_t n) { ref_spread<false>(b, n, Gain::cst(VOL), Gain::cst(BEG)); }},
      {"copy_spread_1_2_vlr",
       [](Bufs &b, int32_t n) { BasicMixing::copy_spread_1_2_vlr(b.d(0), b.d(1), b.s(0), n, VOL, BEG, END, -VOL); },
       [](Bufs &b, int32_t n) { ref_spread<false>(b, n, Gain::ramp_r(VOL, END, n), Gain::ramp_r(BEG, -VOL, n)); }},
      {"copy_spread_1_2_vlrauto",
       [](Bufs &b, int32_t n) { BasicMixing::copy_spread_1_2_vlrauto(b.d(0), b.d(1), b.s(0), n, VOL, BEG, VOL, -VOL); },
       [](Bufs &b, int32_t n) { ref_spread<false>(b, n, Gain::ramp_r(VOL, VOL, n), Gain::ramp_r(BEG, -VOL, n)); }},
      {"mix_spread_1_2_v",
       [](Bufs &b, int32_t n) { BasicMixing::mix_spread_1_2_v(b.d(0), b.d(1), b.s(0), n, VOL, BEG); },
       [](Bufs &b, int32_t n) { ref_spread<true>(b, n, Gain::cst(VOL), Gain::cst(BEG)); }},
      {"mix_spread_1_2_vlr",
       [](Bufs &b, int32_t n) { BasicMixing::mix_spread_1_2_vlr(b.d(0), b.d(1), b.s(0), n, VOL, BEG, END, -VOL); },
       [](Bufs &b, int32_t n) { ref_spread<true>(b, n, Gain::ramp_r(VOL, END, n), Gain::ramp_r(BEG, -VOL, n)); }},
      {"mix_spread_1_2_vlrauto",
       [](Bufs &b, int32_t n) { BasicMixing::mix_spread_1_2_vlrauto(b.d(0), b.d(1), b.s(0), n, BEG, BEG, END, BEG); },
       [](Bufs &b, int32_t n) { ref_spread<true>(b, n, Gain::ramp_r(BEG, END, n), Gain::ramp_r(BEG, BEG, n)); }},
      {"copy_mat_2_2_v",
       [](Bufs &b, int32_t n) { BasicMixing::copy_mat_2_2_v(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_BEG); },
       ref_mat_v<false>},
      {"copy_mat_2_2_vlr",
       [](Bufs &b, int32_t n) { BasicMixing::copy_mat_2_2_vlr(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_BEG, MAT_END); },
       ref_mat_vlr<false>},
      {"copy_mat_2_2_vlrauto",
       [](Bufs &b, int32_t n) {
         BasicMixing::copy_mat_2_2_vlrauto(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_BEG, MAT_END);
       },
       ref_mat_vlr<false>},
      {"mix_mat_2_2_v",
       [](Bufs &b, int32_t n) { BasicMixing::mix_mat_2_2_v(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_BEG); },
       ref_mat_v<true>},
      {"mix_mat_2_2_vlr",
       [](Bufs &b, int32_t n) { BasicMixing::mix_mat_2_2_vlr(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_BEG, MAT_END); },
       ref_mat_vlr<true>},
      {"mix_mat_2_2_vlrauto",
       [](Bufs &b, int32_t n) {
         BasicMixing::mix_mat_2_2_vlrauto(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_BEG, MAT_END);
       },
       ref_mat_vlr<true>},
      {"copy_4_4i", [](Bufs &b, int32_t n) { BasicMixing::copy_4_4i(b.d(0), b.s(0), b.s(1), b.s(2), b.s(3), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           for (int k = 0; k < 4; ++k) {
             b.dst[0][4 * i + k] = b.src[k][i];
           }
         }
       }},
      {"copy_2_4i2", [](Bufs &b, int32_t n) { BasicMixing::copy_2_4i2(b.d(0), b.s(0), b.s(1), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][4 * i] = b.src[0][i];
           b.dst[0][4 * i + 1] = b.src[1][i];
         }
       }},
      {"copy_4i_1", [](Bufs &b, int32_t n) { BasicMixing::copy_4i_1(b.d(0), b.s(0), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           const float *g = &b.src[0][4 * i];
           b.dst[0][i] = float(double(g[0]) + g[1] + g[2] + g[3]);
         }
       }},
      {"copy_4i_4", [](Bufs &b, int32_t n) { BasicMixing::copy_4i_4(b.d(0), b.d(1), b.d(2), b.d(3), b.s(0), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           for (int k = 0; k < 4; ++k) {
             b.dst[k][i] = b.src[0][4 * i + k];
           }
         }
       }},
      {"copy_4i2_2", [](Bufs &b, int32_t n) { BasicMixing::copy_4i2_2(b.d(0), b.d(1), b.s(0), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] = b.src[0][4 * i];
           b.dst[1][i] = b.src[0][4 * i + 1];
         }
       }},
      {"copy_1_ni1", [](Bufs &b, int32_t n) { BasicMixing::copy_1_ni1(b.d(0), b.s(0), n, 3); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][3 * i] = b.src[0][i];
         }
       }},
      {"copy_ni1_1", [](Bufs &b, int32_t n) { BasicMixing::copy_ni1_1(b.d(0), b.s(0), n, 3); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] = b.src[0][3 * i];
         }
       }},
      {"mix_ni1_1", [](Bufs &b, int32_t n) { BasicMixing::mix_ni1_1(b.d(0), b.s(0), n, 3); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] += b.src[0][3 * i];
         }
       }},
      {"copy_nip_mip", [](Bufs &b, int32_t n) { BasicMixing::copy_nip_mip(b.d(0), b.s(0), n, 3, 4, 2); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][3 * i] = b.src[0][4 * i];
           b.dst[0][3 * i + 1] = b.src[0][4 * i + 1];
         }
       }},
      {"mult_1_1", [](Bufs &b, int32_t n) { BasicMixing::mult_1_1(b.d(0), b.s(0), b.s(1), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] = b.src[0][i] * b.src[1][i];
         }
       }},
      {"mult_ip_1_1", [](Bufs &b, int32_t n) { BasicMixing::mult_ip_1_1(b.d(0), b.s(0), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] *= b.src[0][i];
         }
       }},
      {"mult_ip_1_2", [](Bufs &b, int32_t n) { BasicMixing::mult_ip_1_2(b.d(0), b.d(1), b.s(0), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] *= b.src[0][i];
           b.dst[1][i] *= b.src[0][i];
         }
       }},
      {"mult_ip_2_2", [](Bufs &b, int32_t n) { BasicMixing::mult_ip_2_2(b.d(0), b.d(1), b.s(0), b.s(1), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] *= b.src[0][i];
           b.dst[1][i] *= b.src[1][i];
         }
       }},
      {"clear", [](Bufs &b, int32_t n) { BasicMixing::clear(b.d(0), n); },
       [](Bufs &b, int32_t n) { std::fill(b.dst[0].begin(), b.dst[0].begin() + n, 0.0f); }},
      {"clear_nim", [](Bufs &b, int32_t n) { BasicMixing::clear_nim(b.d(0), n, 3, 0); },
       [](Bufs &b, int32_t n) { std::fill(b.dst[0].begin(), b.dst[0].begin() + 3 * n, 0.0f); }},
      {"clear_nim skipping", [](Bufs &b, int32_t n) { BasicMixing::clear_nim(b.d(0), n, 2, 1); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][3 * i] = 0.0f;
           b.dst[0][3 * i + 1] = 0.0f;
         }
       }},
      {"add_cst_1_1", [](Bufs &b, int32_t n) { BasicMixing::add_cst_1_1(b.d(0), n, VOL); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] += VOL;
         }
       }},
      {"add_cst_1_2", [](Bufs &b, int32_t n) { BasicMixing::add_cst_1_2(b.d(0), b.d(1), n, VOL); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] += VOL;
           b.dst[1][i] += VOL;
         }
       }},
      {"linop_cst_1_1", [](Bufs &b, int32_t n) { BasicMixing::linop_cst_1_1(b.d(0), b.s(0), n, VOL, BEG); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] = float(BEG + double(VOL) * b.src[0][i]);
         }
       }},
      {"linop_cst_ip_1", [](Bufs &b, int32_t n) { BasicMixing::linop_cst_ip_1(b.d(0), n, VOL, BEG); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           b.dst[0][i] = float(BEG + double(VOL) * b.dst[0][i]);
         }
       }},
      {"add_sub_ip_2_2", [](Bufs &b, int32_t n) { BasicMixing::add_sub_ip_2_2(b.d(0), b.d(1), n); },
       [](Bufs &b, int32_t n) {
         for (int i = 0; i < n; ++i) {
           const float v_1 = b.dst[0][i];
           const float v_2 = b.dst[1][i];
           b.dst[0][i] = v_1 + v_2;
           b.dst[1][i] = v_1 - v_2;
         }
       }},
  };
  return cases;
}

#undef KIV_GAIN_ROWS_UNITY
#undef KIV_GAIN_ROWS

bool same_bits(const Bufs &a, const Bufs &b) {
  for (int k = 0; k < 4; ++k) {
    if (std::memcmp(a.dst[k].data(), b.dst[k].data(), sizeof(float) * BUF_LEN) != 0 ||
        std::memcmp(a.src[k].data(), b.src[k].data(), sizeof(float) * BUF_LEN) != 0) {
      return false;
    }
  }
  return true;
}

class BasicMixingTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BasicMixing::setup(); }
};

TEST_F(BasicMixingTest, EveryEntryMatchesItsReferenceAndTouchesNothingElse) {
  for (const Case &c : use_cases()) {
    SCOPED_TRACE(c.name);
    Bufs got;
    Bufs want;
    c.kernel(got, NBR_SPL);
    c.ref(want, NBR_SPL);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(got.src[k], want.src[k]) << "source " << k << " changed";
      for (int pos = 0; pos < BUF_LEN; ++pos) {
        const float w = want.dst[k][pos];
        EXPECT_NEAR(got.dst[k][pos], w, 1e-6 * std::max(1.0f, std::fabs(w))) << "buffer " << k << " value " << pos;
      }
    }
  }
}

TEST_F(BasicMixingTest, NoFramesOrANegativeCountLeaveEveryBufferUntouched) {
  for (const Case &c : use_cases()) {
    for (int32_t n : {0, -1, -2048}) {
      SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(n));
      Bufs got;
      const Bufs before;
      c.kernel(got, n);
      EXPECT_TRUE(same_bits(got, before));
    }
  }
}

TEST_F(BasicMixingTest, AutoRampWithEqualGainsIsTheConstantGainBitForBit) {
  struct AutoCase {
    const char *name;
    void (*auto_fnc)(Bufs &, int32_t);
    void (*cst_fnc)(Bufs &, int32_t);
  };
  constexpr float G = 0.3f;
#define KIV_AUTO_ROW(NAME, SHAPE)                                                                                      \
  AutoCase {                                                                                                           \
#NAME, [](Bufs &b, int32_t n) { SHAPE(b, [n](auto... p) { BasicMixing::NAME##_vlrauto(p..., n, G, G); }); }, \
        [](Bufs &b, int32_t n) { SHAPE(b, [n](auto... p) { BasicMixing::NAME##_v(p..., n, G); }); }         \
  }
  const AutoCase cases[] = {
      KIV_AUTO_ROW(scale_1, shape_1),
      KIV_AUTO_ROW(scale_2, shape_2),
      KIV_AUTO_ROW(copy_1_1, shape_1_1),
      KIV_AUTO_ROW(copy_1_2, shape_1_2),
      KIV_AUTO_ROW(copy_2_1, shape_2_1),
      KIV_AUTO_ROW(copy_2_2, shape_2_2),
      KIV_AUTO_ROW(copy_1_2i, shape_1_1),
      KIV_AUTO_ROW(copy_2_2i, shape_2_1),
      KIV_AUTO_ROW(copy_2i_1, shape_1_1),
      KIV_AUTO_ROW(copy_2i_2, shape_1_2),
      KIV_AUTO_ROW(mix_1_1, shape_1_1),
      KIV_AUTO_ROW(mix_1_2, shape_1_2),
      KIV_AUTO_ROW(mix_2_1, shape_2_1),
      KIV_AUTO_ROW(mix_2_2, shape_2_2),
      KIV_AUTO_ROW(mix_1_2i, shape_1_1),
      KIV_AUTO_ROW(mix_2_2i, shape_2_1),
      KIV_AUTO_ROW(mix_2i_1, shape_1_1),
      KIV_AUTO_ROW(mix_2i_2, shape_1_2),
      KIV_AUTO_ROW(copy_xfade_2_1, shape_2_1),
      {"copy_spread_1_2",
       [](Bufs &b, int32_t n) { BasicMixing::copy_spread_1_2_vlrauto(b.d(0), b.d(1), b.s(0), n, G, VOL, G, VOL); },
       [](Bufs &b, int32_t n) { BasicMixing::copy_spread_1_2_v(b.d(0), b.d(1), b.s(0), n, G, VOL); }},
      {"mix_spread_1_2",
       [](Bufs &b, int32_t n) { BasicMixing::mix_spread_1_2_vlrauto(b.d(0), b.d(1), b.s(0), n, G, VOL, G, VOL); },
       [](Bufs &b, int32_t n) { BasicMixing::mix_spread_1_2_v(b.d(0), b.d(1), b.s(0), n, G, VOL); }},
      {"copy_mat_2_2",
       [](Bufs &b, int32_t n) {
         BasicMixing::copy_mat_2_2_vlrauto(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_END, MAT_END);
       },
       [](Bufs &b, int32_t n) { BasicMixing::copy_mat_2_2_v(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_END); }},
      {"mix_mat_2_2",
       [](Bufs &b, int32_t n) {
         BasicMixing::mix_mat_2_2_vlrauto(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_END, MAT_END);
       },
       [](Bufs &b, int32_t n) { BasicMixing::mix_mat_2_2_v(b.d(0), b.d(1), b.s(0), b.s(1), n, MAT_END); }},
      {"fill", [](Bufs &b, int32_t n) { BasicMixing::fill_lrauto(b.d(0), n, G, G); },
       [](Bufs &b, int32_t n) { BasicMixing::fill(b.d(0), n, G); }},
  };
#undef KIV_AUTO_ROW
  for (const AutoCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bufs by_auto;
    Bufs by_cst;
    c.auto_fnc(by_auto, NBR_SPL);
    c.cst_fnc(by_cst, NBR_SPL);
    EXPECT_TRUE(same_bits(by_auto, by_cst));
    // And it really is not the ramp: a constant gain changes the result.
    Bufs untouched;
    EXPECT_FALSE(same_bits(by_auto, untouched));
  }
}

TEST_F(BasicMixingTest, KnownValuesOfRampsSumsAndMatrices) {
  // A 4-frame ramp from 0 to 1 applies 0, 0.25, 0.5 and 0.75.
  std::array<float, 4> ones = {1.0f, 1.0f, 1.0f, 1.0f};
  BasicMixing::scale_1_vlr(ones.data(), 4, 0.0f, 1.0f);
  EXPECT_EQ(ones, (std::array<float, 4>{0.0f, 0.25f, 0.5f, 0.75f}));
  std::array<float, 4> ramp = {};
  BasicMixing::fill_lr(ramp.data(), 4, 0.0f, 1.0f);
  EXPECT_EQ(ramp, (std::array<float, 4>{0.0f, 0.25f, 0.5f, 0.75f}));

  // An interleaved pair is summed, not averaged.
  const float pair[2] = {0.25f, 0.5f};
  float mono = 0.0f;
  BasicMixing::copy_2i_1(&mono, pair, 1);
  EXPECT_EQ(mono, 0.75f);

  float sum_side[2] = {3.0f, 1.0f};
  BasicMixing::add_sub_ip_2_2(&sum_side[0], &sum_side[1], 1);
  EXPECT_EQ(sum_side[0], 4.0f);
  EXPECT_EQ(sum_side[1], 2.0f);

  const float src_1[3] = {0.1f, -0.7f, 0.33f};
  const float src_2[3] = {0.9f, 0.2f, -0.45f};
  float dst_1[3] = {};
  float dst_2[3] = {};
  BasicMixing::copy_xfade_2_1_v(dst_1, src_1, src_2, 3, 0.0f);
  BasicMixing::copy_xfade_2_1_v(dst_2, src_1, src_2, 3, 1.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dst_1[i], src_1[i]);
    EXPECT_EQ(dst_2[i], src_2[i]);
  }

  BasicMixing::copy_mat_2_2_v(dst_1, dst_2, src_1, src_2, 3, StereoLevel(1, 0, 0, 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dst_1[i], src_1[i]);
    EXPECT_EQ(dst_2[i], src_2[i]);
  }
  BasicMixing::copy_mat_2_2_v(dst_1, dst_2, src_1, src_2, 3, StereoLevel(0, 1, 1, 0));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dst_1[i], src_2[i]);
    EXPECT_EQ(dst_2[i], src_1[i]);
  }
}

TEST_F(BasicMixingTest, RampGainReachesItsEndOnlyAtTheNextBlock) {
  std::vector<float> block(2048, 1.0f);
  BasicMixing::scale_1_vlr(block.data(), 2048, 2.0f, 0.0f);
  EXPECT_EQ(block.front(), 2.0f);
  EXPECT_GT(block.back(), 0.0f);
  EXPECT_NEAR(block.back(), 2.0f / 2048, 1e-5);
}

TEST_F(BasicMixingTest, NoEntryAllocates) {
  std::vector<Bufs> bufs(use_cases().size());
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (std::size_t i = 0; i < use_cases().size(); ++i) {
    use_cases()[i].kernel(bufs[i], NBR_SPL);
  }
  EXPECT_EQ(counter.stop(), 0);
}

TEST(StereoLevel, ArithmeticWorksElementWise) {
  StereoLevel lvl(1.0f, 2.0f, 3.0f, 4.0f);
  lvl += StereoLevel(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(lvl, StereoLevel(1.5f, 2.5f, 3.5f, 4.5f));
  lvl -= StereoLevel(1.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_EQ(lvl, StereoLevel(0.0f, 2.0f, 3.0f, 4.0f));
  lvl *= 0.5f;
  EXPECT_EQ(lvl.get_l2l(), 0.0f);
  EXPECT_EQ(lvl.get_l2r(), 1.0f);
  EXPECT_EQ(lvl.get_r2l(), 1.5f);
  EXPECT_EQ(lvl.get_r2r(), 2.0f);
  EXPECT_FALSE(lvl == StereoLevel(0.0f, 1.0f, 1.5f, 2.5f));
}

int count_lines(const kiv::test::LogCapture &cap, const std::string &text) {
  const auto lines = cap.lines();
  return int(std::count_if(lines.begin(), lines.end(), [&](const auto &l) { return l.text == text; }));
}

// Runs in a fresh process of its own, so that the first set-up is this one.
TEST(BasicMixingSetupDeathTest, FirstUseSetsUpOnceAndLogsTwoInfoLines) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int ready = 0;
        int fpu_lines = 0;
        int ready_lines = 0;
        int info_flag = 1;
        {
          kiv::test::LogCapture cap;
          ready = BasicMixing::is_ready() ? 1 : 0;
          BasicMixing::setup();
          BasicMixing::setup();
          fpu_lines = count_lines(cap, "setup_internal(): Using classic FPU instruction set.");
          ready_lines = count_lines(cap, "setup_internal(): Mixing routines ready to use.");
          for (const auto &l : cap.lines()) {
            info_flag &= l.level == kiv::odbg::Debugger::Level_INFO ? 1 : 0;
          }
        }
        std::fprintf(stderr, "ready=%d fpu=%d done=%d info=%d\n", ready, fpu_lines, ready_lines, info_flag);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "ready=1 fpu=1 done=1 info=1");
}

} // namespace
