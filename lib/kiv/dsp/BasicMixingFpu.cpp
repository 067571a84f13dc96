#include "kiv/dsp/BasicMixingFpu.h"

#include <cstddef>
#include <cstring>

namespace kiv::dsp {

namespace {

// Gain models handed to the loops by value: the constant ones compile to the
// plain loop, the ramp keeps its gain in a float stepped after each frame.
struct GainOne {
  static constexpr bool UNITY = true;
  float val() const { return 1.0f; }
  void next() {}
};

struct GainCst {
  static constexpr bool UNITY = false;
  float _val;
  float val() const { return _val; }
  void next() {}
};

struct GainRamp {
  static constexpr bool UNITY = false;
  float _val;
  float _step;
  float val() const { return _val; }
  void next() { _val += _step; }
};

// nbr_spl > 0.
GainRamp make_ramp(float beg, float end, int32_t nbr_spl) {
  return GainRamp{beg, static_cast<float>((static_cast<double>(end) - beg) / nbr_spl)};
}

// Spread and matrix ramps step by (end - beg) times the rounded reciprocal.
float compute_ramp_ratio(int32_t nbr_spl) { return static_cast<float>(1.0 / nbr_spl); }

GainRamp make_ramp_r(float beg, float end, float ratio) {
  return GainRamp{beg, static_cast<float>((static_cast<double>(end) - beg) * ratio)};
}

// A single product rounds the same in float as through double, so it stays
// in float; sums of terms go through double and are rounded once.
template <class G>
float mul_f(const G &g, float x) {
  if constexpr (G::UNITY) {
    return x;
  } else {
    return g.val() * x;
  }
}

template <class G>
double mul_d(const G &g, double x) {
  if constexpr (G::UNITY) {
    return x;
  } else {
    return g.val() * x;
  }
}

// Stores a single product (or the plain value) without a second rounding.
template <bool MIX, class G>
void put_prod(float &dst, const G &g, float x) {
  if constexpr (!MIX) {
    dst = mul_f(g, x);
  } else if constexpr (G::UNITY) {
    dst += x;
  } else {
    dst = static_cast<float>(dst + static_cast<double>(g.val()) * x);
  }
}

// Stores a value made of several terms.
template <bool MIX>
void put_sum(float &dst, double val) {
  if constexpr (MIX) {
    dst = static_cast<float>(dst + val);
  } else {
    dst = static_cast<float>(val);
  }
}

template <class G>
void k_scale_1(float *__restrict buf_ptr, int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_ptr[pos] *= g.val();
    g.next();
  }
}

template <class G>
void k_scale_2(float *__restrict buf_1_ptr, float *__restrict buf_2_ptr, int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_1_ptr[pos] *= g.val();
    buf_2_ptr[pos] *= g.val();
    g.next();
  }
}

template <bool MIX, class G>
void k_1_1(float *__restrict dst_ptr, const float *__restrict src_ptr, int32_t nbr_spl, G g) {
  if constexpr (!MIX && G::UNITY) {
    std::memcpy(dst_ptr, src_ptr, sizeof(*dst_ptr) * static_cast<std::size_t>(nbr_spl));
  } else {
    for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
      put_prod<MIX>(dst_ptr[pos], g, src_ptr[pos]);
      g.next();
    }
  }
}

template <bool MIX, class G>
void k_1_2(float *__restrict dst_1_ptr, float *__restrict dst_2_ptr, const float *__restrict src_ptr, int32_t nbr_spl,
           G g) {
  if constexpr (!MIX && G::UNITY) {
    std::memcpy(dst_1_ptr, src_ptr, sizeof(*dst_1_ptr) * static_cast<std::size_t>(nbr_spl));
    std::memcpy(dst_2_ptr, src_ptr, sizeof(*dst_2_ptr) * static_cast<std::size_t>(nbr_spl));
  } else {
    for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
      put_prod<MIX>(dst_1_ptr[pos], g, src_ptr[pos]);
      put_prod<MIX>(dst_2_ptr[pos], g, src_ptr[pos]);
      g.next();
    }
  }
}

template <bool MIX, class G>
void k_2_1(float *__restrict dst_ptr, const float *__restrict src_1_ptr, const float *__restrict src_2_ptr,
           int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    put_sum<MIX>(dst_ptr[pos], mul_d(g, static_cast<double>(src_1_ptr[pos]) + src_2_ptr[pos]));
    g.next();
  }
}

template <bool MIX, class G>
void k_2_2(float *__restrict dst_1_ptr, float *__restrict dst_2_ptr, const float *__restrict src_1_ptr,
           const float *__restrict src_2_ptr, int32_t nbr_spl, G g) {
  if constexpr (!MIX && G::UNITY) {
    std::memcpy(dst_1_ptr, src_1_ptr, sizeof(*dst_1_ptr) * static_cast<std::size_t>(nbr_spl));
    std::memcpy(dst_2_ptr, src_2_ptr, sizeof(*dst_2_ptr) * static_cast<std::size_t>(nbr_spl));
  } else {
    for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
      put_prod<MIX>(dst_1_ptr[pos], g, src_1_ptr[pos]);
      put_prod<MIX>(dst_2_ptr[pos], g, src_2_ptr[pos]);
      g.next();
    }
  }
}

template <bool MIX, class G>
void k_1_2i(float *__restrict dst_ptr, const float *__restrict src_ptr, int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    put_prod<MIX>(dst_ptr[pos * 2], g, src_ptr[pos]);
    put_prod<MIX>(dst_ptr[pos * 2 + 1], g, src_ptr[pos]);
    g.next();
  }
}

template <bool MIX, class G>
void k_2_2i(float *__restrict dst_ptr, const float *__restrict src_1_ptr, const float *__restrict src_2_ptr,
            int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    put_prod<MIX>(dst_ptr[pos * 2], g, src_1_ptr[pos]);
    put_prod<MIX>(dst_ptr[pos * 2 + 1], g, src_2_ptr[pos]);
    g.next();
  }
}

template <bool MIX, class G>
void k_2i_1(float *__restrict dst_ptr, const float *__restrict src_ptr, int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    put_sum<MIX>(dst_ptr[pos], mul_d(g, static_cast<double>(src_ptr[pos * 2]) + src_ptr[pos * 2 + 1]));
    g.next();
  }
}

template <bool MIX, class G>
void k_2i_2(float *__restrict dst_1_ptr, float *__restrict dst_2_ptr, const float *__restrict src_ptr, int32_t nbr_spl,
            G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    put_prod<MIX>(dst_1_ptr[pos], g, src_ptr[pos * 2]);
    put_prod<MIX>(dst_2_ptr[pos], g, src_ptr[pos * 2 + 1]);
    g.next();
  }
}

template <bool MIX, class G>
void k_spread_1_2(float *__restrict dst_1_ptr, float *__restrict dst_2_ptr, const float *__restrict src_ptr,
                  int32_t nbr_spl, G g_1, G g_2) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    put_prod<MIX>(dst_1_ptr[pos], g_1, src_ptr[pos]);
    put_prod<MIX>(dst_2_ptr[pos], g_2, src_ptr[pos]);
    g_1.next();
    g_2.next();
  }
}

template <class G>
void k_xfade_2_1(float *__restrict dst_ptr, const float *__restrict src_1_ptr, const float *__restrict src_2_ptr,
                 int32_t nbr_spl, G x) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    const double src_1 = src_1_ptr[pos];
    dst_ptr[pos] = static_cast<float>(src_1 + x.val() * (src_2_ptr[pos] - src_1));
    x.next();
  }
}

template <bool MIX, class G>
void k_mat_2_2(float *__restrict dst_l_ptr, float *__restrict dst_r_ptr, const float *__restrict src_l_ptr,
               const float *__restrict src_r_ptr, int32_t nbr_spl, G l2l, G l2r, G r2l, G r2r) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    const double src_l = src_l_ptr[pos];
    const double src_r = src_r_ptr[pos];
    put_sum<MIX>(dst_l_ptr[pos], l2l.val() * src_l + r2l.val() * src_r);
    put_sum<MIX>(dst_r_ptr[pos], l2r.val() * src_l + r2r.val() * src_r);
    l2l.next();
    l2r.next();
    r2l.next();
    r2r.next();
  }
}

template <bool MIX>
void k_mat_2_2_vlr(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr, int32_t nbr_spl,
                   const StereoLevel &vol_beg, const StereoLevel &vol_end) {
  const float ratio = compute_ramp_ratio(nbr_spl);
  k_mat_2_2<MIX>(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl,
                 make_ramp_r(vol_beg.get_l2l(), vol_end.get_l2l(), ratio),
                 make_ramp_r(vol_beg.get_l2r(), vol_end.get_l2r(), ratio),
                 make_ramp_r(vol_beg.get_r2l(), vol_end.get_r2l(), ratio),
                 make_ramp_r(vol_beg.get_r2r(), vol_end.get_r2r(), ratio));
}

template <class G>
void k_fill(float *__restrict dst_ptr, int32_t nbr_spl, G g) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos] = g.val();
    g.next();
  }
}

} // namespace

void BasicMixingFpu::scale_1_v(float *buf_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_scale_1(buf_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::scale_1_vlr(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_scale_1(buf_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::scale_1_vlrauto(float *buf_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    scale_1_v(buf_ptr, nbr_spl, vol_beg);
  } else {
    scale_1_vlr(buf_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::scale_2_v(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_scale_2(buf_1_ptr, buf_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::scale_2_vlr(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_scale_2(buf_1_ptr, buf_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::scale_2_vlrauto(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float vol_beg,
                                     float vol_end) {
  if (vol_beg == vol_end) {
    scale_2_v(buf_1_ptr, buf_2_ptr, nbr_spl, vol_beg);
  } else {
    scale_2_vlr(buf_1_ptr, buf_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_1_1<false>(dst_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_1_1<false>(dst_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_1_1<false>(dst_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                      float vol_end) {
  if (vol_beg == vol_end) {
    copy_1_1_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    copy_1_1_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_1_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_1_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_1_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                  float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_1_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                      float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    copy_1_2_v(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    copy_1_2_vlr(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_2_1(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2_1<false>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_2_1_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                float vol) {
  if (nbr_spl > 0) {
    k_2_1<false>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_2_1_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                  float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2_1<false>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_2_1_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                      float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    copy_2_1_v(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg);
  } else {
    copy_2_1_vlr(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_2_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                              int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2_2<false>(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_2_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_2_2<false>(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_2_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                  int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2_2<false>(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_2_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr,
                                      const float *src_2_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    copy_2_2_v(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg);
  } else {
    copy_2_2_vlr(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_1_2i(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_1_2i<false>(dst_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_1_2i_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_1_2i<false>(dst_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_1_2i_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                   float vol_end) {
  if (nbr_spl > 0) {
    k_1_2i<false>(dst_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_1_2i_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                       float vol_end) {
  if (vol_beg == vol_end) {
    copy_1_2i_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    copy_1_2i_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_2_2i(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2_2i<false>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_2_2i_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                 float vol) {
  if (nbr_spl > 0) {
    k_2_2i<false>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_2_2i_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                   float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2_2i<false>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_2_2i_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                       float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    copy_2_2i_v(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg);
  } else {
    copy_2_2i_vlr(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_2i_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2i_1<false>(dst_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_2i_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_2i_1<false>(dst_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_2i_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                   float vol_end) {
  if (nbr_spl > 0) {
    k_2i_1<false>(dst_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_2i_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                       float vol_end) {
  if (vol_beg == vol_end) {
    copy_2i_1_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    copy_2i_1_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_2i_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2i_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::copy_2i_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_2i_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::copy_2i_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                   float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2i_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_2i_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                       float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    copy_2i_2_v(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    copy_2i_2_vlr(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_1_1<true>(dst_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_1_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_1_1<true>(dst_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_1_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_1_1<true>(dst_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_1_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                     float vol_end) {
  if (vol_beg == vol_end) {
    mix_1_1_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    mix_1_1_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_1_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_1_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_1_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                 float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_1_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                     float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    mix_1_2_v(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    mix_1_2_vlr(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_2_1(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2_1<true>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_2_1_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                               float vol) {
  if (nbr_spl > 0) {
    k_2_1<true>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_2_1_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                 float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2_1<true>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_2_1_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                     float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    mix_2_1_v(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg);
  } else {
    mix_2_1_vlr(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_2_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                             int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2_2<true>(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_2_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                               int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_2_2<true>(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_2_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                 int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2_2<true>(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_2_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                     int32_t nbr_spl, float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    mix_2_2_v(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg);
  } else {
    mix_2_2_vlr(dst_1_ptr, dst_2_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_1_2i(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_1_2i<true>(dst_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_1_2i_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_1_2i<true>(dst_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_1_2i_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_1_2i<true>(dst_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_1_2i_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                      float vol_end) {
  if (vol_beg == vol_end) {
    mix_1_2i_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    mix_1_2i_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_2_2i(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2_2i<true>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_2_2i_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                float vol) {
  if (nbr_spl > 0) {
    k_2_2i<true>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_2_2i_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                  float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2_2i<true>(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_2_2i_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                      float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    mix_2_2i_v(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg);
  } else {
    mix_2_2i_vlr(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_2i_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2i_1<true>(dst_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_2i_1_v(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_2i_1<true>(dst_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_2i_1_vlr(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2i_1<true>(dst_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_2i_1_vlrauto(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float vol_beg,
                                      float vol_end) {
  if (vol_beg == vol_end) {
    mix_2i_1_v(dst_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    mix_2i_1_vlr(dst_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_2i_2(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    k_2i_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainOne{});
  }
}

void BasicMixingFpu::mix_2i_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl, float vol) {
  if (nbr_spl > 0) {
    k_2i_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainCst{vol});
  }
}

void BasicMixingFpu::mix_2i_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                  float vol_beg, float vol_end) {
  if (nbr_spl > 0) {
    k_2i_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, make_ramp(vol_beg, vol_end, nbr_spl));
  }
}

void BasicMixingFpu::mix_2i_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                      float vol_beg, float vol_end) {
  if (vol_beg == vol_end) {
    mix_2i_2_v(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg);
  } else {
    mix_2i_2_vlr(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_spread_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                       float vol_1, float vol_2) {
  if (nbr_spl > 0) {
    k_spread_1_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainCst{vol_1}, GainCst{vol_2});
  }
}

void BasicMixingFpu::copy_spread_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                         float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end) {
  if (nbr_spl > 0) {
    const float ratio = compute_ramp_ratio(nbr_spl);
    k_spread_1_2<false>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, make_ramp_r(vol_1_beg, vol_1_end, ratio),
                        make_ramp_r(vol_2_beg, vol_2_end, ratio));
  }
}

void BasicMixingFpu::copy_spread_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                             float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end) {
  if (vol_1_beg == vol_1_end && vol_2_beg == vol_2_end) {
    copy_spread_1_2_v(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_1_beg, vol_2_beg);
  } else {
    copy_spread_1_2_vlr(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_1_beg, vol_2_beg, vol_1_end, vol_2_end);
  }
}

void BasicMixingFpu::mix_spread_1_2_v(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                      float vol_1, float vol_2) {
  if (nbr_spl > 0) {
    k_spread_1_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, GainCst{vol_1}, GainCst{vol_2});
  }
}

void BasicMixingFpu::mix_spread_1_2_vlr(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                        float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end) {
  if (nbr_spl > 0) {
    const float ratio = compute_ramp_ratio(nbr_spl);
    k_spread_1_2<true>(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, make_ramp_r(vol_1_beg, vol_1_end, ratio),
                       make_ramp_r(vol_2_beg, vol_2_end, ratio));
  }
}

void BasicMixingFpu::mix_spread_1_2_vlrauto(float *dst_1_ptr, float *dst_2_ptr, const float *src_ptr, int32_t nbr_spl,
                                            float vol_1_beg, float vol_2_beg, float vol_1_end, float vol_2_end) {
  if (vol_1_beg == vol_1_end && vol_2_beg == vol_2_end) {
    mix_spread_1_2_v(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_1_beg, vol_2_beg);
  } else {
    mix_spread_1_2_vlr(dst_1_ptr, dst_2_ptr, src_ptr, nbr_spl, vol_1_beg, vol_2_beg, vol_1_end, vol_2_end);
  }
}

void BasicMixingFpu::copy_xfade_2_1_v(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                      float xfade) {
  if (nbr_spl > 0) {
    k_xfade_2_1(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, GainCst{xfade});
  }
}

void BasicMixingFpu::copy_xfade_2_1_vlr(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl,
                                        float xfade_beg, float xfade_end) {
  if (nbr_spl > 0) {
    k_xfade_2_1(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, make_ramp(xfade_beg, xfade_end, nbr_spl));
  }
}

void BasicMixingFpu::copy_xfade_2_1_vlrauto(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                            int32_t nbr_spl, float xfade_beg, float xfade_end) {
  if (xfade_beg == xfade_end) {
    copy_xfade_2_1_v(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, xfade_beg);
  } else {
    copy_xfade_2_1_vlr(dst_ptr, src_1_ptr, src_2_ptr, nbr_spl, xfade_beg, xfade_end);
  }
}

void BasicMixingFpu::copy_mat_2_2_v(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                                    int32_t nbr_spl, const StereoLevel &vol) {
  if (nbr_spl > 0) {
    k_mat_2_2<false>(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, GainCst{vol.get_l2l()},
                     GainCst{vol.get_l2r()}, GainCst{vol.get_r2l()}, GainCst{vol.get_r2r()});
  }
}

void BasicMixingFpu::copy_mat_2_2_vlr(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                      const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                      const StereoLevel &vol_end) {
  if (nbr_spl > 0) {
    k_mat_2_2_vlr<false>(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_mat_2_2_vlrauto(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                          const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                          const StereoLevel &vol_end) {
  if (vol_beg == vol_end) {
    copy_mat_2_2_v(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, vol_beg);
  } else {
    copy_mat_2_2_vlr(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_mat_2_2_v(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                                   int32_t nbr_spl, const StereoLevel &vol) {
  if (nbr_spl > 0) {
    k_mat_2_2<true>(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, GainCst{vol.get_l2l()}, GainCst{vol.get_l2r()},
                    GainCst{vol.get_r2l()}, GainCst{vol.get_r2r()});
  }
}

void BasicMixingFpu::mix_mat_2_2_vlr(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr, const float *src_r_ptr,
                                     int32_t nbr_spl, const StereoLevel &vol_beg, const StereoLevel &vol_end) {
  if (nbr_spl > 0) {
    k_mat_2_2_vlr<true>(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::mix_mat_2_2_vlrauto(float *dst_l_ptr, float *dst_r_ptr, const float *src_l_ptr,
                                         const float *src_r_ptr, int32_t nbr_spl, const StereoLevel &vol_beg,
                                         const StereoLevel &vol_end) {
  if (vol_beg == vol_end) {
    mix_mat_2_2_v(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, vol_beg);
  } else {
    mix_mat_2_2_vlr(dst_l_ptr, dst_r_ptr, src_l_ptr, src_r_ptr, nbr_spl, vol_beg, vol_end);
  }
}

void BasicMixingFpu::copy_4_4i(float *dst_ptr, const float *src_0_ptr, const float *src_1_ptr, const float *src_2_ptr,
                               const float *src_3_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos * 4] = src_0_ptr[pos];
    dst_ptr[pos * 4 + 1] = src_1_ptr[pos];
    dst_ptr[pos * 4 + 2] = src_2_ptr[pos];
    dst_ptr[pos * 4 + 3] = src_3_ptr[pos];
  }
}

void BasicMixingFpu::copy_2_4i2(float *dst_ptr, const float *src_0_ptr, const float *src_1_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos * 4] = src_0_ptr[pos];
    dst_ptr[pos * 4 + 1] = src_1_ptr[pos];
  }
}

void BasicMixingFpu::copy_4i_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    const float *grp_ptr = src_ptr + pos * 4;
    dst_ptr[pos] = static_cast<float>(static_cast<double>(grp_ptr[0]) + grp_ptr[1] + grp_ptr[2] + grp_ptr[3]);
  }
}

void BasicMixingFpu::copy_4i_4(float *dst_0_ptr, float *dst_1_ptr, float *dst_2_ptr, float *dst_3_ptr,
                               const float *src_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_0_ptr[pos] = src_ptr[pos * 4];
    dst_1_ptr[pos] = src_ptr[pos * 4 + 1];
    dst_2_ptr[pos] = src_ptr[pos * 4 + 2];
    dst_3_ptr[pos] = src_ptr[pos * 4 + 3];
  }
}

void BasicMixingFpu::copy_4i2_2(float *dst_0_ptr, float *dst_1_ptr, const float *src_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_0_ptr[pos] = src_ptr[pos * 4];
    dst_1_ptr[pos] = src_ptr[pos * 4 + 1];
  }
}

void BasicMixingFpu::copy_1_ni1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos * stride] = src_ptr[pos];
  }
}

void BasicMixingFpu::copy_ni1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos] = src_ptr[pos * stride];
  }
}

void BasicMixingFpu::copy_nip_mip(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t dst_stride,
                                  int32_t src_stride, int32_t nbr_chn) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    float *dst_frm_ptr = dst_ptr + pos * dst_stride;
    const float *src_frm_ptr = src_ptr + pos * src_stride;
    for (int32_t chn = 0; chn < nbr_chn; ++chn) {
      dst_frm_ptr[chn] = src_frm_ptr[chn];
    }
  }
}

void BasicMixingFpu::mix_ni1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, int32_t stride) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos] += src_ptr[pos * stride];
  }
}

void BasicMixingFpu::mult_1_1(float *dst_ptr, const float *src_1_ptr, const float *src_2_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos] = src_1_ptr[pos] * src_2_ptr[pos];
  }
}

void BasicMixingFpu::mult_ip_1_1(float *buf_ptr, const float *src_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_ptr[pos] *= src_ptr[pos];
  }
}

void BasicMixingFpu::mult_ip_1_2(float *buf_1_ptr, float *buf_2_ptr, const float *src_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_1_ptr[pos] *= src_ptr[pos];
    buf_2_ptr[pos] *= src_ptr[pos];
  }
}

void BasicMixingFpu::mult_ip_2_2(float *buf_1_ptr, float *buf_2_ptr, const float *src_1_ptr, const float *src_2_ptr,
                                 int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_1_ptr[pos] *= src_1_ptr[pos];
    buf_2_ptr[pos] *= src_2_ptr[pos];
  }
}

void BasicMixingFpu::clear(float *dst_ptr, int32_t nbr_spl) {
  if (nbr_spl > 0) {
    std::memset(dst_ptr, 0, sizeof(*dst_ptr) * static_cast<std::size_t>(nbr_spl));
  }
}

void BasicMixingFpu::clear_nim(float *dst_ptr, int32_t nbr_spl, int32_t nbr_chn, int32_t nbr_skip) {
  if (nbr_spl <= 0 || nbr_chn <= 0 || nbr_skip < 0) {
    return;
  }
  if (nbr_skip == 0) {
    std::memset(dst_ptr, 0, sizeof(*dst_ptr) * static_cast<std::size_t>(nbr_spl) * static_cast<std::size_t>(nbr_chn));
    return;
  }
  // Frames of nbr_chn values followed by nbr_skip values left as they are.
  const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(nbr_chn) + nbr_skip;
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    std::memset(dst_ptr + pos * stride, 0, sizeof(*dst_ptr) * static_cast<std::size_t>(nbr_chn));
  }
}

void BasicMixingFpu::fill(float *dst_ptr, int32_t nbr_spl, float val) {
  if (nbr_spl > 0) {
    k_fill(dst_ptr, nbr_spl, GainCst{val});
  }
}

void BasicMixingFpu::fill_lr(float *dst_ptr, int32_t nbr_spl, float val_beg, float val_end) {
  if (nbr_spl > 0) {
    k_fill(dst_ptr, nbr_spl, make_ramp(val_beg, val_end, nbr_spl));
  }
}

void BasicMixingFpu::fill_lrauto(float *dst_ptr, int32_t nbr_spl, float val_beg, float val_end) {
  if (val_beg == val_end) {
    fill(dst_ptr, nbr_spl, val_beg);
  } else {
    fill_lr(dst_ptr, nbr_spl, val_beg, val_end);
  }
}

void BasicMixingFpu::add_cst_1_1(float *buf_ptr, int32_t nbr_spl, float val) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_ptr[pos] += val;
  }
}

void BasicMixingFpu::add_cst_1_2(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl, float val) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_1_ptr[pos] += val;
    buf_2_ptr[pos] += val;
  }
}

void BasicMixingFpu::linop_cst_1_1(float *dst_ptr, const float *src_ptr, int32_t nbr_spl, float mul, float add) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    dst_ptr[pos] = static_cast<float>(add + static_cast<double>(mul) * src_ptr[pos]);
  }
}

void BasicMixingFpu::linop_cst_ip_1(float *buf_ptr, int32_t nbr_spl, float mul, float add) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    buf_ptr[pos] = static_cast<float>(add + static_cast<double>(mul) * buf_ptr[pos]);
  }
}

void BasicMixingFpu::add_sub_ip_2_2(float *buf_1_ptr, float *buf_2_ptr, int32_t nbr_spl) {
  for (std::ptrdiff_t pos = 0; pos < nbr_spl; ++pos) {
    const float val_1 = buf_1_ptr[pos];
    const float val_2 = buf_2_ptr[pos];
    buf_1_ptr[pos] = val_1 + val_2;
    buf_2_ptr[pos] = val_1 - val_2;
  }
}

} // namespace kiv::dsp
