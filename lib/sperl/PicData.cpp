#include "sperl/PicData.h"

#include "sperl/RenderingBufferInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define SPERL_X86_VECTORS 1
#endif

namespace sperl {

namespace {

int floor_int(double v) { return static_cast<int>(std::floor(v)); }

std::uint8_t mul8(int src, int dst) { return static_cast<std::uint8_t>((src * dst) >> 8); }

std::uint8_t add8(int src, int dst) { return static_cast<std::uint8_t>(std::min(255, src + dst)); }

// dst + floor((target - dst) x a / 256).
std::uint8_t toward(int target, int dst, int a) { return static_cast<std::uint8_t>(dst + (((target - dst) * a) >> 8)); }

const std::uint8_t *colour_bytes(const AlphaRGB &c) { return &c._b; }

// The buffer area a picture operation draws: R within the clipper (already
// inside the picture) and within the buffer. False when empty.
struct Area {
  long long left;
  long long up;
  long long right;
  long long down;
};

bool clip_area(const Rect &r, const Coord2D &buf_size, const Rect &pic_s, Area &area) {
  area.left = std::max<long long>(r._left, pic_s._left);
  area.up = std::max<long long>(r._up, pic_s._up);
  area.right = std::min({static_cast<long long>(r._right), static_cast<long long>(pic_s._right),
                         static_cast<long long>(r._left) + buf_size._x});
  area.down = std::min({static_cast<long long>(r._down), static_cast<long long>(pic_s._down),
                        static_cast<long long>(r._up) + buf_size._y});
  return area.right > area.left && area.down > area.up;
}

// One row of alpha blits, n pixels. A pixel of alpha 0 leaves the buffer,
// 255 copies all four bytes; otherwise only the colour blends, by the kind's
// own formula, and the fourth byte stays. The vector paths compute exactly
// what the scalar tails do.

#if defined(SPERL_X86_VECTORS)

// Blends 8 pixels s over d in 256-bit lanes, a32 the alphas (one per 32-bit
// lane): (d x (base - a) + s x a) >> 8 per colour byte, fourth byte of d,
// then alpha 255 takes s whole and alpha 0 keeps d.
__attribute__((target("avx2"))) __m256i blend8_avx2(__m256i s, __m256i d, __m256i a32, short base) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i clear = _mm256_cmpeq_epi32(a32, zero);
  const __m256i opaque = _mm256_cmpeq_epi32(a32, _mm256_set1_epi32(255));
  const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i low_bytes = _mm256_set1_epi16(0x00FF);
  // Two channels per 32-bit lane, one per 16-bit half (blue and red, then
  // green and the fourth byte): shifts and masks instead of unpacking, so
  // the shuffle port stays free for the palette look-ups.
  const __m256i a16 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
  const __m256i na16 = _mm256_sub_epi16(_mm256_set1_epi16(base), a16);
  // At most 255 x 256 per 16-bit lane: no overflow.
  const __m256i br = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low_bytes), na16),
                       _mm256_mullo_epi16(_mm256_and_si256(s, low_bytes), a16)),
      8);
  const __m256i g4 = _mm256_andnot_si256(
      low_bytes, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), na16),
                                  _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a16)));
  __m256i r = _mm256_or_si256(br, g4);
  r = _mm256_blendv_epi8(r, d, fourth);
  r = _mm256_blendv_epi8(r, s, opaque);
  return _mm256_blendv_epi8(r, d, clear);
}

__attribute__((target("avx2"))) long long blit_row_alpha32_avx2(std::uint8_t *dst, const std::uint8_t *src,
                                                                 long long n) {
  long long i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i * 4), blend8_avx2(s, d, _mm256_srli_epi32(s, 24), 255));
  }
  return i;
}

__attribute__((target("avx2"))) long long blit_row_alpha8_avx2(std::uint8_t *dst, const std::uint8_t *src,
                                                                long long n, const AlphaRGB *palette) {
  long long i = 0;
  for (; i + 8 <= n; i += 8) {
    // Index and alpha pairs, one pixel per 32-bit lane: alpha in the high half.
    const std::uint8_t *sp = src + i * 2;
    const __m256i pairs = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(sp)));
    // Eight look-ups inserted straight into the vector, the indices taken
    // from two 64-bit loads: faster than a gather on many cores, and no
    // store has to be forwarded to a wide load.
    std::uint64_t lo;
    std::uint64_t hi;
    std::memcpy(&lo, sp, 8);
    std::memcpy(&hi, sp + 8, 8);
    const auto look = [palette](std::uint64_t v, int k) {
      std::int32_t c;
      std::memcpy(&c, &palette[(v >> (k * 16)) & 0xFF], 4);
      return c;
    };
    __m128i s_lo = _mm_cvtsi32_si128(look(lo, 0));
    s_lo = _mm_insert_epi32(s_lo, look(lo, 1), 1);
    s_lo = _mm_insert_epi32(s_lo, look(lo, 2), 2);
    s_lo = _mm_insert_epi32(s_lo, look(lo, 3), 3);
    __m128i s_hi = _mm_cvtsi32_si128(look(hi, 0));
    s_hi = _mm_insert_epi32(s_hi, look(hi, 1), 1);
    s_hi = _mm_insert_epi32(s_hi, look(hi, 2), 2);
    s_hi = _mm_insert_epi32(s_hi, look(hi, 3), 3);
    const __m256i s = _mm256_inserti128_si256(_mm256_castsi128_si256(s_lo), s_hi, 1);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst + i * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i * 4), blend8_avx2(s, d, _mm256_srli_epi32(pairs, 16), 256));
  }
  return i;
}

bool has_avx2() {
  static const bool flag = [] {
    // A plug-in library may draw before libgcc's own start-up check ran.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return flag;
}

#endif

// Alpha 32-bit: (dst x (255 - a) + src x a) >> 8.
void blit_row_alpha32(std::uint8_t *dst, const std::uint8_t *src, long long n) {
  long long i = 0;
#if defined(SPERL_X86_VECTORS)
  if (has_avx2()) {
    i = blit_row_alpha32_avx2(dst, src, n);
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255_16 = _mm_set1_epi16(255);
  const __m128i c255_32 = _mm_set1_epi32(255);
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i * 4));
    const __m128i a32 = _mm_srli_epi32(s, 24);
    const __m128i clear = _mm_cmpeq_epi32(a32, zero);
    const __m128i opaque = _mm_cmpeq_epi32(a32, c255_32);
    if (_mm_movemask_epi8(clear) == 0xFFFF) {
      continue;
    }
    __m128i r;
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
      r = s;
    } else {
      const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
      const __m128i a_lo = _mm_unpacklo_epi32(a16, a16);
      const __m128i a_hi = _mm_unpackhi_epi32(a16, a16);
      const __m128i s_lo = _mm_unpacklo_epi8(s, zero);
      const __m128i s_hi = _mm_unpackhi_epi8(s, zero);
      const __m128i d_lo = _mm_unpacklo_epi8(d, zero);
      const __m128i d_hi = _mm_unpackhi_epi8(d, zero);
      // At most 255 x 255: no 16-bit lane overflows.
      const __m128i r_lo = _mm_srli_epi16(
          _mm_add_epi16(_mm_mullo_epi16(d_lo, _mm_sub_epi16(c255_16, a_lo)), _mm_mullo_epi16(s_lo, a_lo)), 8);
      const __m128i r_hi = _mm_srli_epi16(
          _mm_add_epi16(_mm_mullo_epi16(d_hi, _mm_sub_epi16(c255_16, a_hi)), _mm_mullo_epi16(s_hi, a_hi)), 8);
      r = _mm_packus_epi16(r_lo, r_hi);
      r = _mm_or_si128(_mm_andnot_si128(fourth, r), _mm_and_si128(fourth, d));
      r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, r));
      r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i * 4), r);
  }
#endif
  for (; i < n; ++i) {
    const std::uint8_t *sp = src + i * 4;
    std::uint8_t *dp = dst + i * 4;
    const int a = sp[3];
    if (a == 0) {
      continue;
    }
    if (a == 255) {
      std::memcpy(dp, sp, 4);
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      dp[k] = static_cast<std::uint8_t>((dp[k] * (255 - a) + sp[k] * a) >> 8);
    }
  }
}

// Alpha 8-bit: dst + ((src - dst) x a) >> 8, which for a in 0..255 equals
// (dst x (256 - a) + src x a) >> 8, a sum that never goes below 0.
void blit_row_alpha8(std::uint8_t *dst, const std::uint8_t *src, long long n, const AlphaRGB *palette) {
  long long i = 0;
#if defined(SPERL_X86_VECTORS)
  if (has_avx2()) {
    i = blit_row_alpha8_avx2(dst, src, n, palette);
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i c256_16 = _mm_set1_epi16(256);
  const __m128i c255_32 = _mm_set1_epi32(255);
  const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const std::uint8_t *sp = src + i * 2;
    // Index and alpha pairs, one pixel per 32-bit lane: alpha in the high half.
    const __m128i pairs = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(sp)), zero);
    const __m128i a32 = _mm_srli_epi32(pairs, 16);
    const __m128i clear = _mm_cmpeq_epi32(a32, zero);
    if (_mm_movemask_epi8(clear) == 0xFFFF) {
      continue;
    }
    const __m128i opaque = _mm_cmpeq_epi32(a32, c255_32);
    std::uint32_t c[4];
    std::memcpy(&c[0], &palette[sp[0]], 4);
    std::memcpy(&c[1], &palette[sp[2]], 4);
    std::memcpy(&c[2], &palette[sp[4]], 4);
    std::memcpy(&c[3], &palette[sp[6]], 4);
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i * 4));
    __m128i r;
    if (_mm_movemask_epi8(opaque) == 0xFFFF) {
      r = s;
    } else {
      const __m128i a16 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));
      const __m128i a_lo = _mm_unpacklo_epi32(a16, a16);
      const __m128i a_hi = _mm_unpackhi_epi32(a16, a16);
      const __m128i s_lo = _mm_unpacklo_epi8(s, zero);
      const __m128i s_hi = _mm_unpackhi_epi8(s, zero);
      const __m128i d_lo = _mm_unpacklo_epi8(d, zero);
      const __m128i d_hi = _mm_unpackhi_epi8(d, zero);
      // At most 255 x 256: no 16-bit lane overflows.
      const __m128i r_lo = _mm_srli_epi16(
          _mm_add_epi16(_mm_mullo_epi16(d_lo, _mm_sub_epi16(c256_16, a_lo)), _mm_mullo_epi16(s_lo, a_lo)), 8);
      const __m128i r_hi = _mm_srli_epi16(
          _mm_add_epi16(_mm_mullo_epi16(d_hi, _mm_sub_epi16(c256_16, a_hi)), _mm_mullo_epi16(s_hi, a_hi)), 8);
      r = _mm_packus_epi16(r_lo, r_hi);
      r = _mm_or_si128(_mm_andnot_si128(fourth, r), _mm_and_si128(fourth, d));
      r = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, r));
      r = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, r));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i * 4), r);
  }
#endif
  for (; i < n; ++i) {
    const std::uint8_t *sp = src + i * 2;
    std::uint8_t *dp = dst + i * 4;
    const int a = sp[1];
    if (a == 0) {
      continue;
    }
    const AlphaRGB &c = palette[sp[0]];
    if (a == 255) {
      std::memcpy(dp, &c, 4);
      continue;
    }
    const std::uint8_t *cp = colour_bytes(c);
    for (int k = 0; k < 3; ++k) {
      dp[k] = toward(cp[k], dp[k], a);
    }
  }
}

void blit_row_opaque8(std::uint8_t *dst, const std::uint8_t *src, long long n, const AlphaRGB *palette) {
  long long i = 0;
  // Eight indices per load.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t indices;
    std::memcpy(&indices, src + i, 8);
    for (int k = 0; k < 8; ++k) {
      std::memcpy(dst + (i + k) * 4, &palette[(indices >> (k * 8)) & 0xFF], 4);
    }
  }
  for (; i < n; ++i) {
    std::memcpy(dst + i * 4, &palette[src[i]], 4);
  }
}

} // namespace

template <PicKind K>
PicDataKind<K>::PicDataKind(const Coord2D &size, const std::uint8_t *pixel_ptr, const std::uint8_t *palette_ptr,
                            int palette_count)
    : PicDataInterface(size), _pixel_ptr(pixel_ptr) {
  for (AlphaRGB &entry : _palette) {
    entry = AlphaRGB{0, 0, 0, 255};
  }
  const int count = std::clamp(palette_count, 0, 256);
  if (palette_ptr != nullptr) {
    std::memcpy(_palette, palette_ptr, static_cast<std::size_t>(count) * 4);
  }
}

template <PicKind K>
int PicDataKind<K>::fetch(int px, int py, AlphaRGB &colour) const {
  const std::size_t index = static_cast<std::size_t>(py) * static_cast<std::size_t>(get_size()._x) +
                            static_cast<std::size_t>(px);
  if constexpr (K == PicKind::OPAQUE8) {
    colour = _palette[_pixel_ptr[index]];
    return 255;
  } else if constexpr (K == PicKind::OPAQUE32) {
    std::memcpy(&colour, _pixel_ptr + index * 4, 4);
    return 255;
  } else if constexpr (K == PicKind::ALPHA8) {
    colour = _palette[_pixel_ptr[index * 2]];
    return _pixel_ptr[index * 2 + 1];
  } else {
    std::memcpy(&colour, _pixel_ptr + index * 4, 4);
    return colour._a;
  }
}

template <PicKind K>
Rect PicDataKind<K>::clip_to_pic(const Rect &s) const {
  return Rect(std::max(s._left, 0), std::max(s._up, 0), std::min(s._right, get_size()._x),
              std::min(s._down, get_size()._y));
}

template <PicKind K>
template <class Op>
void PicDataKind<K>::walk(const Rect &r, RenderingBufferInterface &buf, const Rect &s, Op op) const {
  const Coord2D buf_size = buf.get_size();
  Area area;
  if (!clip_area(r, buf_size, clip_to_pic(s), area)) {
    return;
  }
  std::uint8_t *base_ptr = buf.get_data_ptr();
  for (long long py = area.up; py < area.down; ++py) {
    std::uint8_t *dst_ptr = base_ptr + ((py - r._up) * buf_size._x + (area.left - r._left)) * 4;
    for (long long px = area.left; px < area.right; ++px, dst_ptr += 4) {
      AlphaRGB colour;
      const int a = fetch(static_cast<int>(px), static_cast<int>(py), colour);
      op(dst_ptr, colour, a);
    }
  }
}

template <PicKind K>
int PicDataKind<K>::blit(const Rect &r, RenderingBufferInterface &buf, const Rect &s) {
  const Coord2D buf_size = buf.get_size();
  Area area;
  if (!clip_area(r, buf_size, clip_to_pic(s), area)) {
    return 0;
  }
  // Row by row from pointers: the per-pixel look-up of walk costs more than
  // the blending itself.
  constexpr long long PIXEL_BYTES = K == PicKind::OPAQUE8 ? 1 : (K == PicKind::ALPHA8 ? 2 : 4);
  std::uint8_t *base_ptr = buf.get_data_ptr();
  const long long pic_w = get_size()._x;
  const long long n = area.right - area.left;
  for (long long py = area.up; py < area.down; ++py) {
    std::uint8_t *dst_ptr = base_ptr + ((py - r._up) * buf_size._x + (area.left - r._left)) * 4;
    const std::uint8_t *src_ptr = _pixel_ptr + (py * pic_w + area.left) * PIXEL_BYTES;
    if constexpr (K == PicKind::OPAQUE32) {
      // Opaque pixels are copied whole.
      std::memcpy(dst_ptr, src_ptr, static_cast<std::size_t>(n) * 4);
    } else if constexpr (K == PicKind::OPAQUE8) {
      blit_row_opaque8(dst_ptr, src_ptr, n, _palette);
    } else if constexpr (K == PicKind::ALPHA8) {
      blit_row_alpha8(dst_ptr, src_ptr, n, _palette);
    } else {
      blit_row_alpha32(dst_ptr, src_ptr, n);
    }
  }
  return 0;
}

template <PicKind K>
int PicDataKind<K>::multiply(const Rect &r, RenderingBufferInterface &buf, const Rect &s) {
  walk(r, buf, s, [](std::uint8_t *dst, const AlphaRGB &c, int a) {
    if (a == 0) {
      return;
    }
    const std::uint8_t *src = colour_bytes(c);
    for (int k = 0; k < 3; ++k) {
      const std::uint8_t product = mul8(src[k], dst[k]);
      dst[k] = a == 255 ? product : toward(product, dst[k], a);
    }
  });
  return 0;
}

template <PicKind K>
int PicDataKind<K>::add(const Rect &r, RenderingBufferInterface &buf, const Rect &s) {
  walk(r, buf, s, [](std::uint8_t *dst, const AlphaRGB &c, int a) {
    if (a == 0) {
      return;
    }
    const std::uint8_t *src = colour_bytes(c);
    for (int k = 0; k < 3; ++k) {
      const std::uint8_t sum = add8(src[k], dst[k]);
      dst[k] = a == 255 ? sum : toward(sum, dst[k], a);
    }
  });
  return 0;
}

template <PicKind K>
void PicDataKind<K>::blend_weighted(float x, float y, const Coord2D &size, float angle,
                                    RenderingBufferInterface &buf, const Rect &s, float alpha,
                                    bool rotate_flag) const {
  const Rect pic_s = clip_to_pic(s);
  if (pic_s._right <= pic_s._left || pic_s._down <= pic_s._up || !(alpha > 0.f)) {
    return;
  }
  alpha = std::min(alpha, 1.f);
  const Coord2D buf_size = buf.get_size();
  int i0 = 0;
  int j0 = 0;
  int i1 = std::min(size._x, buf_size._x);
  int j1 = std::min(size._y, buf_size._y);
  const double c = rotate_flag ? std::cos(static_cast<double>(angle)) : 1.0;
  const double sn = rotate_flag ? std::sin(static_cast<double>(angle)) : 0.0;
  int big_a = 0;
  if (rotate_flag) {
    big_a = floor_int(256.0 * alpha + 0.5);
    // The clipper's corners, back in the buffer.
    int min_i = 1 << 30;
    int min_j = 1 << 30;
    int max_i = -(1 << 30);
    int max_j = -(1 << 30);
    const int cx_arr[2] = {pic_s._left, pic_s._right};
    const int cy_arr[2] = {pic_s._up, pic_s._down};
    for (const int cx : cx_arr) {
      for (const int cy : cy_arr) {
        const double dx = cx - static_cast<double>(x);
        const double dy = cy - static_cast<double>(y);
        const int bi = floor_int(dx * c + dy * sn);
        const int bj = floor_int(dy * c - dx * sn);
        min_i = std::min(min_i, bi);
        max_i = std::max(max_i, bi);
        min_j = std::min(min_j, bj);
        max_j = std::max(max_j, bj);
      }
    }
    i0 = std::max(i0, min_i - 1);
    j0 = std::max(j0, min_j - 1);
    i1 = std::min(i1, max_i + 2);
    j1 = std::min(j1, max_j + 2);
  } else {
    big_a = floor_int(256.0 * alpha);
  }
  std::uint8_t *base_ptr = buf.get_data_ptr();
  for (int j = j0; j < j1; ++j) {
    for (int i = i0; i < i1; ++i) {
      const double sx = x + i * c - j * sn;
      const double sy = y + i * sn + j * c;
      const int ix = floor_int(sx);
      const int iy = floor_int(sy);
      if (ix < pic_s._left - 1 || ix >= pic_s._right || iy < pic_s._up - 1 || iy >= pic_s._down) {
        continue;
      }
      int w00 = 0;
      int w10 = 0;
      int w01 = 0;
      int w11 = 0;
      if (rotate_flag) {
        const int fx = floor_int((sx - ix) * 255.99);
        const int fy = floor_int((sy - iy) * 255.99);
        w11 = (fy * big_a * fx) >> 16;
        w10 = ((fx * big_a) >> 8) - w11;
        w01 = ((fy * big_a) >> 8) - w11;
      } else {
        const double fx = sx - ix;
        const double fy = sy - iy;
        w11 = floor_int(big_a * fx * fy);
        w10 = floor_int(big_a * fx) - w11;
        w01 = floor_int(big_a * fy) - w11;
      }
      w00 = big_a - w10 - w01 - w11;
      const int px_arr[4] = {ix, ix + 1, ix, ix + 1};
      const int py_arr[4] = {iy, iy, iy + 1, iy + 1};
      const int w_arr[4] = {w00, w10, w01, w11};
      std::uint8_t *dst = base_ptr + (static_cast<std::size_t>(j) * buf_size._x + i) * 4;
      long long sum[3] = {0, 0, 0};
      for (int n = 0; n < 4; ++n) {
        const int px = px_arr[n];
        const int py = py_arr[n];
        if (px < pic_s._left || px >= pic_s._right || py < pic_s._up || py >= pic_s._down || w_arr[n] == 0) {
          continue;
        }
        AlphaRGB colour;
        const int a = fetch(px, py, colour);
        const std::uint8_t *src = colour_bytes(colour);
        for (int k = 0; k < 3; ++k) {
          sum[k] += static_cast<long long>(src[k] - dst[k]) * w_arr[n] * a;
        }
      }
      for (int k = 0; k < 3; ++k) {
        dst[k] = static_cast<std::uint8_t>(dst[k] + (sum[k] >> 16));
      }
    }
  }
}

template <PicKind K>
int PicDataKind<K>::do_blit_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                   const Rect &s) {
  if constexpr (ALPHA_FLAG) {
    return do_blit_subpix_alpha(x, y, size, buf, s, 1.f);
  } else {
    const int n = floor_int(x);
    const int m = floor_int(y);
    return blit(Rect(n, m, n + size._x, m + size._y), buf, s);
  }
}

template <PicKind K>
int PicDataKind<K>::do_add_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                  const Rect &s) {
  const int n = floor_int(x);
  const int m = floor_int(y);
  return add(Rect(n, m, n + size._x, m + size._y), buf, s);
}

template <PicKind K>
int PicDataKind<K>::do_multiply_subpix(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                       const Rect &s) {
  const int n = floor_int(x);
  const int m = floor_int(y);
  return multiply(Rect(n, m, n + size._x, m + size._y), buf, s);
}

template <PicKind K>
int PicDataKind<K>::do_blit_subpix_alpha(float x, float y, const Coord2D &size, RenderingBufferInterface &buf,
                                         const Rect &s, float alpha) {
  if constexpr (ALPHA_FLAG) {
    blend_weighted(x, y, size, 0.f, buf, s, alpha, false);
    return 0;
  } else {
    return blit_subpix(x, y, size, buf, s);
  }
}

template <PicKind K>
int PicDataKind<K>::blit_rotate(float x, float y, const Coord2D &size, float angle, RenderingBufferInterface &buf,
                                const Rect &s) {
  return blit_rotate_alpha(x, y, size, angle, buf, s, 1.f);
}

template <PicKind K>
int PicDataKind<K>::blit_rotate_alpha(float x, float y, const Coord2D &size, float angle,
                                      RenderingBufferInterface &buf, const Rect &s, float alpha) {
  if constexpr (ALPHA_FLAG) {
    blend_weighted(x, y, size, angle, buf, s, alpha, true);
  }
  return 0;
}

template <PicKind K>
void PicDataKind<K>::interpolate(AlphaRGB *out_ptr, const PicDataInterface &other, float t) const {
  const auto *other_ptr = dynamic_cast<const PicDataKind<K> *>(&other);
  if (other_ptr == nullptr || !(other.get_size() == get_size())) {
    return;
  }
  const int w = floor_int(255.0 * std::clamp(static_cast<double>(t), 0.0, 1.0));
  for (int py = 0; py < get_size()._y; ++py) {
    for (int px = 0; px < get_size()._x; ++px, ++out_ptr) {
      AlphaRGB mine;
      AlphaRGB theirs;
      mine._a = static_cast<std::uint8_t>(fetch(px, py, mine));
      theirs._a = static_cast<std::uint8_t>(other_ptr->fetch(px, py, theirs));
      std::uint8_t *out = &out_ptr->_b;
      const std::uint8_t *m = colour_bytes(mine);
      const std::uint8_t *o = colour_bytes(theirs);
      for (int k = 0; k < (ALPHA_FLAG ? 4 : 3); ++k) {
        out[k] = toward(o[k], m[k], w);
      }
    }
  }
}

template <PicKind K>
void PicDataKind<K>::accumulate(AlphaRGBInt *sum_ptr) const {
  for (int py = 0; py < get_size()._y; ++py) {
    for (int px = 0; px < get_size()._x; ++px, ++sum_ptr) {
      AlphaRGB colour;
      const int a = fetch(px, py, colour);
      sum_ptr->_r += colour._r;
      sum_ptr->_g += colour._g;
      sum_ptr->_b += colour._b;
      if constexpr (ALPHA_FLAG) {
        sum_ptr->_a += a;
      }
    }
  }
}

template <PicKind K>
void PicDataKind<K>::copy(AlphaRGB *out_ptr) const {
  for (int py = 0; py < get_size()._y; ++py) {
    for (int px = 0; px < get_size()._x; ++px, ++out_ptr) {
      AlphaRGB colour;
      const int a = fetch(px, py, colour);
      out_ptr->_b = colour._b;
      out_ptr->_g = colour._g;
      out_ptr->_r = colour._r;
      if constexpr (ALPHA_FLAG) {
        out_ptr->_a = static_cast<std::uint8_t>(a);
      }
    }
  }
}

template class PicDataKind<PicKind::OPAQUE8>;
template class PicDataKind<PicKind::OPAQUE32>;
template class PicDataKind<PicKind::ALPHA8>;
template class PicDataKind<PicKind::ALPHA32>;

} // namespace sperl
