#include "kiv/mesk/SplFileBitFmtConv.h"

#include "kiv/dsp/BasicMixing.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kiv::mesk {

namespace {

// The processor's rounding (nearest, halves to even) on a value already
// clipped to the 32-bit range.
inline std::int32_t round_clipped(double x) { return _mm_cvtsd_si32(_mm_set_sd(x)); }

// Written as max then min so that a NaN gives lo, as the vector form does.
inline double clip(double x, double lo, double hi) {
  x = (x > lo) ? x : lo;
  return (x < hi) ? x : hi;
}

// Integer encodings: the clip range and how a rounded value is stored.
struct CodecU8 {
  static constexpr int SIZE = 1;
  static constexpr double LO = -128.0;
  static constexpr double HI = 127.0;
  static float decode(const std::uint8_t *p, float scale) { return static_cast<float>(int(p[0]) - 128) * scale; }
  static void store(std::uint8_t *p, std::int32_t v) { p[0] = static_cast<std::uint8_t>(v + 128); }
};

struct CodecS8 {
  static constexpr int SIZE = 1;
  static constexpr double LO = -128.0;
  static constexpr double HI = 127.0;
  static float decode(const std::uint8_t *p, float scale) {
    return static_cast<float>(static_cast<std::int8_t>(p[0])) * scale;
  }
  static void store(std::uint8_t *p, std::int32_t v) { p[0] = static_cast<std::uint8_t>(v); }
};

struct CodecS16 {
  static constexpr int SIZE = 2;
  static constexpr double LO = -32768.0;
  static constexpr double HI = 32767.0;
  static float decode(const std::uint8_t *p, float scale) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof(v));
    return static_cast<float>(v) * scale;
  }
  static void store(std::uint8_t *p, std::int32_t v) {
    const auto w = static_cast<std::int16_t>(v);
    std::memcpy(p, &w, sizeof(w));
  }
};

struct CodecS24 {
  static constexpr int SIZE = 3;
  static constexpr double LO = -8388608.0;
  static constexpr double HI = 8388607.0;
  static float decode(const std::uint8_t *p, float scale) {
    const std::int32_t v =
        std::int32_t(static_cast<std::int8_t>(p[2])) * 65536 + std::int32_t(p[1]) * 256 + std::int32_t(p[0]);
    return static_cast<float>(v) * scale;
  }
  static void store(std::uint8_t *p, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
  }
};

struct CodecS32 {
  static constexpr int SIZE = 4;
  static constexpr double LO = -2147483648.0;
  static constexpr double HI = 2147483647.0;
  static float decode(const std::uint8_t *p, float scale) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof(v));
    // A float cannot hold every 32-bit value: scale in double first.
    return static_cast<float>(double(v) * double(scale));
  }
  static void store(std::uint8_t *p, std::int32_t v) { std::memcpy(p, &v, sizeof(v)); }
};

struct CodecF32 {
  static constexpr int SIZE = 4;
  static float decode(const std::uint8_t *p, float scale) {
    float v;
    std::memcpy(&v, p, sizeof(v));
    return v * scale;
  }
  static void encode(std::uint8_t *p, float val, float scale) {
    const float v = val * scale;
    std::memcpy(p, &v, sizeof(v));
  }
};

template <class C>
inline void encode(std::uint8_t *p, float val, float scale) {
  if constexpr (std::is_same_v<C, CodecF32>) {
    C::encode(p, val, scale);
  } else {
    C::store(p, round_clipped(clip(double(val) * double(scale), C::LO, C::HI)));
  }
}

// Adjacent samples: fixed steps let the compiler keep the loop tight.
template <class C>
void to_n_packed(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst_ptr[i] = C::decode(src_ptr + i * C::SIZE, scale);
  }
}

// With SSSE3 one byte shuffle spreads four 24-bit samples over the top of
// four 32-bit lanes. Each 16-byte load stays inside the source: the loop
// stops while at least two samples are left for the plain loop.
__attribute__((target("ssse3"))) long s24_to_n_ssse3(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl,
                                                      float scale) {
  const __m128i spread = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
  const __m128 s = _mm_set1_ps(scale);
  long i = 0;
  for (; i + 6 <= nbr_spl; i += 4) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src_ptr + i * 3));
    const __m128i w = _mm_srai_epi32(_mm_shuffle_epi8(b, spread), 8);
    _mm_storeu_ps(dst_ptr + i, _mm_mul_ps(_mm_cvtepi32_ps(w), s));
  }
  return i;
}

// With AVX2 the same shuffle runs on eight samples, the two halves loaded 12
// bytes apart; two groups per turn keep the loads ahead of the stores. The
// loads stay inside the source: the loop stops while at least ten samples
// are left, which the narrower paths finish.
__attribute__((target("avx2"))) inline __m256i load_s24x8(const std::uint8_t *p) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12)), 1);
}

__attribute__((target("avx2"))) inline __m256 conv_s24x8(__m256i b, __m256i spread, __m256 s) {
  return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_shuffle_epi8(b, spread), 8)), s);
}

__attribute__((target("avx2"))) long s24_to_n_avx2(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl,
                                                    float scale) {
  const __m256i spread = _mm256_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, //
                                          -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
  const __m256 s = _mm256_set1_ps(scale);
  long i = 0;
  for (; i + 18 <= nbr_spl; i += 16) {
    const __m256i b0 = load_s24x8(src_ptr + i * 3);
    const __m256i b1 = load_s24x8(src_ptr + i * 3 + 24);
    _mm256_storeu_ps(dst_ptr + i, conv_s24x8(b0, spread, s));
    _mm256_storeu_ps(dst_ptr + i + 8, conv_s24x8(b1, spread, s));
  }
  for (; i + 10 <= nbr_spl; i += 8) {
    _mm256_storeu_ps(dst_ptr + i, conv_s24x8(load_s24x8(src_ptr + i * 3), spread, s));
  }
  return i;
}

const bool has_ssse3_flag = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
const bool has_avx2_flag = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Otherwise 24-bit samples are read as 32-bit words and sign-extended by
// shifts, four at a time. The last one goes alone, so that nothing past the
// source is read.
template <>
void to_n_packed<CodecS24>(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  long i = 0;
  if (has_avx2_flag) {
    i = s24_to_n_avx2(dst_ptr, src_ptr, nbr_spl, scale);
  }
  if (has_ssse3_flag) {
    i += s24_to_n_ssse3(dst_ptr + i, src_ptr + i * 3, nbr_spl - i, scale);
  }
  const auto load = [src_ptr](long j) {
    std::int32_t w;
    std::memcpy(&w, src_ptr + j * 3, sizeof(w));
    return w;
  };
  const __m128 s = _mm_set1_ps(scale);
  for (; i + 5 <= nbr_spl; i += 4) {
    __m128i w = _mm_set_epi32(load(i + 3), load(i + 2), load(i + 1), load(i));
    w = _mm_srai_epi32(_mm_slli_epi32(w, 8), 8);
    _mm_storeu_ps(dst_ptr + i, _mm_mul_ps(_mm_cvtepi32_ps(w), s));
  }
  for (; i < nbr_spl; ++i) {
    dst_ptr[i] = CodecS24::decode(src_ptr + i * 3, scale);
  }
}

// Stores four clipped and rounded values side by side.
template <class C>
inline void store4(std::uint8_t *p, __m128i v) {
  if constexpr (std::is_same_v<C, CodecS24>) {
    const std::uint32_t a = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v)) & 0xFFFFFFu;
    const std::uint32_t b = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1))) & 0xFFFFFFu;
    const std::uint32_t c = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 2))) & 0xFFFFFFu;
    const std::uint32_t d = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 3))) & 0xFFFFFFu;
    // Three little-endian words, one store each: a single 12-byte copy from
    // the stack would stall on store forwarding.
    const std::uint32_t w0 = a | (b << 24);
    const std::uint32_t w1 = (b >> 8) | (c << 16);
    const std::uint32_t w2 = (c >> 16) | (d << 8);
    std::memcpy(p, &w0, sizeof(w0));
    std::memcpy(p + 4, &w1, sizeof(w1));
    std::memcpy(p + 8, &w2, sizeof(w2));
  } else if constexpr (std::is_same_v<C, CodecS16>) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packs_epi32(v, v));
  } else if constexpr (std::is_same_v<C, CodecS32>) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
  } else {
    std::int32_t v_arr[4];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(v_arr), v);
    for (int k = 0; k < 4; ++k) {
      C::store(p + k * C::SIZE, v_arr[k]);
    }
  }
}

// Four samples in double precision, clipped and rounded by the vector unit
// with the same results as encode().
inline __m128i quantise4(const float *src_ptr, __m128d s, __m128d lo, __m128d hi) {
  const __m128 x = _mm_loadu_ps(src_ptr);
  __m128d x01 = _mm_mul_pd(_mm_cvtps_pd(x), s);
  __m128d x23 = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), s);
  x01 = _mm_min_pd(_mm_max_pd(x01, lo), hi);
  x23 = _mm_min_pd(_mm_max_pd(x23, lo), hi);
  return _mm_unpacklo_epi64(_mm_cvtpd_epi32(x01), _mm_cvtpd_epi32(x23));
}

// With SSSE3 one byte shuffle packs four 24-bit samples into 12 bytes. Each
// 16-byte store stays inside the destination (the loop stops while at least
// two samples are left) and its last 4 bytes are overwritten next.
__attribute__((target("ssse3"))) long n_to_s24_ssse3(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl,
                                                      float scale) {
  const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m128d s = _mm_set1_pd(double(scale));
  const __m128d lo = _mm_set1_pd(CodecS24::LO);
  const __m128d hi = _mm_set1_pd(CodecS24::HI);
  long i = 0;
  for (; i + 6 <= nbr_spl; i += 4) {
    const __m128i v = quantise4(src_ptr + i, s, lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst_ptr + i * 3), _mm_shuffle_epi8(v, pack));
  }
  return i;
}

// With AVX2, eight samples at a time in the same double-precision steps as
// quantise4(), so every path gives the same bytes. The two 16-byte stores
// of a group stay inside the destination (the loop stops while at least ten
// samples are left) and the last 4 bytes of each are overwritten next.
__attribute__((target("avx2"))) inline void store_s24x8(std::uint8_t *p, __m256i v) {
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i b = _mm256_shuffle_epi8(v, pack);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(p), _mm256_castsi256_si128(b));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 12), _mm256_extracti128_si256(b, 1));
}

__attribute__((target("avx2"))) long n_to_s24_avx2(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl,
                                                    float scale) {
  const __m256d s = _mm256_set1_pd(double(scale));
  const __m256d lo = _mm256_set1_pd(CodecS24::LO);
  const __m256d hi = _mm256_set1_pd(CodecS24::HI);
  long i = 0;
  for (; i + 10 <= nbr_spl; i += 8) {
    const __m256 x = _mm256_loadu_ps(src_ptr + i);
    __m256d x0 = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(x)), s);
    __m256d x1 = _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)), s);
    x0 = _mm256_min_pd(_mm256_max_pd(x0, lo), hi);
    x1 = _mm256_min_pd(_mm256_max_pd(x1, lo), hi);
    store_s24x8(dst_ptr + i * 3,
                _mm256_inserti128_si256(_mm256_castsi128_si256(_mm256_cvtpd_epi32(x0)), _mm256_cvtpd_epi32(x1), 1));
  }
  return i;
}

// A float times a power of two of at least 1 is exact, or overflows to an
// infinity that the clip brings to the same bound; the 24-bit bounds are
// floats too. So with such a scale (the nominal value of a file) single
// precision gives the same bytes as the double-precision steps, with half
// the conversions.
bool is_exact_in_float(float scale) {
  int exp = 0;
  return std::frexp(scale, &exp) == 0.5f && exp >= 1;
}

__attribute__((target("avx2"))) long n_to_s24_avx2_exact(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl,
                                                          float scale) {
  const __m256 s = _mm256_set1_ps(scale);
  const __m256 lo = _mm256_set1_ps(float(CodecS24::LO));
  const __m256 hi = _mm256_set1_ps(float(CodecS24::HI));
  long i = 0;
  for (; i + 10 <= nbr_spl; i += 8) {
    // max before min: a NaN gives lo, as in the other paths.
    const __m256 x = _mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(_mm256_loadu_ps(src_ptr + i), s), lo), hi);
    store_s24x8(dst_ptr + i * 3, _mm256_cvtps_epi32(x));
  }
  return i;
}

template <class C>
void from_n_packed(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  long i = 0;
  if constexpr (!std::is_same_v<C, CodecF32>) {
    if constexpr (std::is_same_v<C, CodecS24>) {
      if (has_avx2_flag) {
        i = is_exact_in_float(scale) ? n_to_s24_avx2_exact(dst_ptr, src_ptr, nbr_spl, scale)
                                     : n_to_s24_avx2(dst_ptr, src_ptr, nbr_spl, scale);
      }
      if (has_ssse3_flag) {
        i += n_to_s24_ssse3(dst_ptr + i * 3, src_ptr + i, nbr_spl - i, scale);
      }
    }
    const __m128d s = _mm_set1_pd(double(scale));
    const __m128d lo = _mm_set1_pd(C::LO);
    const __m128d hi = _mm_set1_pd(C::HI);
    for (; i + 4 <= nbr_spl; i += 4) {
      store4<C>(dst_ptr + i * C::SIZE, quantise4(src_ptr + i, s, lo, hi));
    }
  }
  for (; i < nbr_spl; ++i) {
    encode<C>(dst_ptr + i * C::SIZE, src_ptr[i], scale);
  }
}

template <class C>
void to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, long dst_step, long src_step, float scale) {
  for (long i = 0; i < nbr_spl; ++i) {
    *dst_ptr = C::decode(src_ptr, scale);
    dst_ptr += dst_step;
    src_ptr += src_step;
  }
}

template <class C>
void from_n(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, long dst_step, long src_step, float scale) {
  for (long i = 0; i < nbr_spl; ++i) {
    encode<C>(dst_ptr, *src_ptr, scale);
    dst_ptr += dst_step;
    src_ptr += src_step;
  }
}

template <int SIZE>
void swap_stepped(std::uint8_t *buf_ptr, long nbr_spl, long step) {
  for (long i = 0; i < nbr_spl; ++i) {
    std::reverse(buf_ptr, buf_ptr + SIZE);
    buf_ptr += step;
  }
}

template <int SIZE>
void swap_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn, int frame_bytes) {
  if (byte_order == SplFileBitFmtConv::BYTE_ORDER_NATIVE || nbr_frames <= 0 || nbr_chn <= 0) {
    return;
  }
  if (frame_bytes == nbr_chn * SIZE) {
    swap_stepped<SIZE>(buf_ptr, nbr_frames * nbr_chn, SIZE);
  } else {
    for (int k = 0; k < nbr_chn; ++k) {
      swap_stepped<SIZE>(buf_ptr + k * SIZE, nbr_frames, frame_bytes);
    }
  }
}

// Packed float frames go through the mixing library's scaled copy when the
// bytes are aligned for floats; its count is 32-bit, hence the slices.
bool copy_float_packed(float *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  if (reinterpret_cast<std::uintptr_t>(dst_ptr) % alignof(float) != 0 ||
      reinterpret_cast<std::uintptr_t>(src_ptr) % alignof(float) != 0) {
    return false;
  }
  // The table is filled once per process, by whoever needs it first.
  static const bool ready_flag = (kiv::dsp::BasicMixing::setup(), true);
  (void)ready_flag;
  while (nbr_spl > 0) {
    const int n = static_cast<int>(std::min<long>(nbr_spl, INT_MAX));
    kiv::dsp::BasicMixing::copy_1_1_v(dst_ptr, src_ptr, n, scale);
    dst_ptr += n;
    src_ptr += n;
    nbr_spl -= n;
  }
  return true;
}

template <class C>
void to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames, int nbr_chn, int frame_bytes,
                  float scale) {
  if (nbr_frames <= 0 || nbr_chn <= 0) {
    return;
  }
  if (frame_bytes == nbr_chn * C::SIZE) {
    const long nbr_spl = nbr_frames * nbr_chn;
    if constexpr (std::is_same_v<C, CodecF32>) {
      if (copy_float_packed(dst_ptr, reinterpret_cast<const float *>(src_ptr), nbr_spl, scale)) {
        return;
      }
    }
    to_n_packed<C>(dst_ptr, src_ptr, nbr_spl, scale);
  } else {
    for (int k = 0; k < nbr_chn; ++k) {
      to_n<C>(dst_ptr + k, src_ptr + k * C::SIZE, nbr_frames, nbr_chn, frame_bytes, scale);
    }
  }
}

template <class C>
void from_n_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames, int nbr_chn, int frame_bytes,
                    float scale) {
  if (nbr_frames <= 0 || nbr_chn <= 0) {
    return;
  }
  if (frame_bytes == nbr_chn * C::SIZE) {
    const long nbr_spl = nbr_frames * nbr_chn;
    if constexpr (std::is_same_v<C, CodecF32>) {
      if (copy_float_packed(reinterpret_cast<float *>(dst_ptr), src_ptr, nbr_spl, scale)) {
        return;
      }
    }
    from_n_packed<C>(dst_ptr, src_ptr, nbr_spl, scale);
  } else {
    for (int k = 0; k < nbr_chn; ++k) {
      from_n<C>(dst_ptr + k * C::SIZE, src_ptr + k, nbr_frames, frame_bytes, nbr_chn, scale);
    }
  }
}

template <class C>
void to_n_generic_ordered(int byte_order, float *dst_ptr, std::uint8_t *src_ptr, long nbr_frames, int nbr_chn,
                          int frame_bytes, float scale) {
  swap_generic<C::SIZE>(byte_order, src_ptr, nbr_frames, nbr_chn, frame_bytes);
  to_n_generic<C>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

template <class C>
void from_n_generic_ordered(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames, int nbr_chn,
                            int frame_bytes, float scale) {
  from_n_generic<C>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
  swap_generic<C::SIZE>(byte_order, dst_ptr, nbr_frames, nbr_chn, frame_bytes);
}

} // namespace

// Reading ------------------------------------------------------------------

void SplFileBitFmtConv::conv_u8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n_packed<CodecU8>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_u8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  to_n<CodecU8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_u8_to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  to_n_generic<CodecU8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n_packed<CodecS8>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_s8_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  to_n<CodecS8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s8_to_n_generic(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  to_n_generic<CodecS8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s16_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n_packed<CodecS16>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_s16_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  to_n<CodecS16>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s16_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecS16>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s24_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n_packed<CodecS24>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_s24_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  to_n<CodecS24>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s24_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecS24>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_s32_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, float scale) {
  to_n_packed<CodecS32>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_s32_to_n(float *dst_ptr, const std::uint8_t *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  to_n<CodecS32>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_s32_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecS32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_f32_to_n_generic(int byte_order, float *dst_ptr, std::uint8_t *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  to_n_generic_ordered<CodecF32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

// Writing ------------------------------------------------------------------

void SplFileBitFmtConv::conv_n_to_u8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n_packed<CodecU8>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_n_to_u8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  from_n<CodecU8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_u8_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  from_n_generic<CodecU8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n_packed<CodecS8>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_n_to_s8(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                     int src_step, float scale) {
  from_n<CodecS8>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s8_generic(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_frames,
                                             int nbr_chn, int frame_bytes, float scale) {
  from_n_generic<CodecS8>(dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s16(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n_packed<CodecS16>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_n_to_s16(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  from_n<CodecS16>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s16_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecS16>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s24(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n_packed<CodecS24>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_n_to_s24(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  from_n<CodecS24>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s24_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecS24>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_s32(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, float scale) {
  from_n_packed<CodecS32>(dst_ptr, src_ptr, nbr_spl, scale);
}

void SplFileBitFmtConv::conv_n_to_s32(std::uint8_t *dst_ptr, const float *src_ptr, long nbr_spl, int dst_step,
                                      int src_step, float scale) {
  from_n<CodecS32>(dst_ptr, src_ptr, nbr_spl, dst_step, src_step, scale);
}

void SplFileBitFmtConv::conv_n_to_s32_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecS32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

void SplFileBitFmtConv::conv_n_to_f32_generic(int byte_order, std::uint8_t *dst_ptr, const float *src_ptr,
                                              long nbr_frames, int nbr_chn, int frame_bytes, float scale) {
  from_n_generic_ordered<CodecF32>(byte_order, dst_ptr, src_ptr, nbr_frames, nbr_chn, frame_bytes, scale);
}

// Byte swaps ---------------------------------------------------------------

void SplFileBitFmtConv::swap_endian_16(int byte_order, std::uint8_t *buf_ptr, long nbr_spl) {
  swap_endian_16(byte_order, buf_ptr, nbr_spl, 2);
}

void SplFileBitFmtConv::swap_endian_16(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step) {
  if (byte_order != BYTE_ORDER_NATIVE) {
    swap_stepped<2>(buf_ptr, nbr_spl, step);
  }
}

void SplFileBitFmtConv::swap_endian_24(int byte_order, std::uint8_t *buf_ptr, long nbr_spl) {
  swap_endian_24(byte_order, buf_ptr, nbr_spl, 3);
}

void SplFileBitFmtConv::swap_endian_24(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step) {
  if (byte_order != BYTE_ORDER_NATIVE) {
    swap_stepped<3>(buf_ptr, nbr_spl, step);
  }
}

void SplFileBitFmtConv::swap_endian_32(int byte_order, std::uint8_t *buf_ptr, long nbr_spl) {
  swap_endian_32(byte_order, buf_ptr, nbr_spl, 4);
}

void SplFileBitFmtConv::swap_endian_32(int byte_order, std::uint8_t *buf_ptr, long nbr_spl, int step) {
  if (byte_order != BYTE_ORDER_NATIVE) {
    swap_stepped<4>(buf_ptr, nbr_spl, step);
  }
}

void SplFileBitFmtConv::swap_endian_16_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                               int frame_bytes) {
  swap_generic<2>(byte_order, buf_ptr, nbr_frames, nbr_chn, frame_bytes);
}

void SplFileBitFmtConv::swap_endian_24_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                               int frame_bytes) {
  swap_generic<3>(byte_order, buf_ptr, nbr_frames, nbr_chn, frame_bytes);
}

void SplFileBitFmtConv::swap_endian_32_generic(int byte_order, std::uint8_t *buf_ptr, long nbr_frames, int nbr_chn,
                                               int frame_bytes) {
  swap_generic<4>(byte_order, buf_ptr, nbr_frames, nbr_chn, frame_bytes);
}

} // namespace kiv::mesk
