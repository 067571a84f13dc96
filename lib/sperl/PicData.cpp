#include "sperl/PicData.h"

#include "sperl/RenderingBufferInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sperl {

namespace {

int floor_int(double v) { return static_cast<int>(std::floor(v)); }

std::uint8_t mul8(int src, int dst) { return static_cast<std::uint8_t>((src * dst) >> 8); }

std::uint8_t add8(int src, int dst) { return static_cast<std::uint8_t>(std::min(255, src + dst)); }

// dst + floor((target - dst) x a / 256).
std::uint8_t toward(int target, int dst, int a) { return static_cast<std::uint8_t>(dst + (((target - dst) * a) >> 8)); }

const std::uint8_t *colour_bytes(const AlphaRGB &c) { return &c._b; }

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
  const Rect pic_s = clip_to_pic(s);
  const Coord2D buf_size = buf.get_size();
  const long long left = std::max<long long>(r._left, pic_s._left);
  const long long up = std::max<long long>(r._up, pic_s._up);
  const long long right = std::min({static_cast<long long>(r._right), static_cast<long long>(pic_s._right),
                                    static_cast<long long>(r._left) + buf_size._x});
  const long long down = std::min({static_cast<long long>(r._down), static_cast<long long>(pic_s._down),
                                   static_cast<long long>(r._up) + buf_size._y});
  if (right <= left || down <= up) {
    return;
  }
  std::uint8_t *base_ptr = buf.get_data_ptr();
  for (long long py = up; py < down; ++py) {
    std::uint8_t *dst_ptr = base_ptr + ((py - r._up) * buf_size._x + (left - r._left)) * 4;
    for (long long px = left; px < right; ++px, dst_ptr += 4) {
      AlphaRGB colour;
      const int a = fetch(static_cast<int>(px), static_cast<int>(py), colour);
      op(dst_ptr, colour, a);
    }
  }
}

template <PicKind K>
int PicDataKind<K>::blit(const Rect &r, RenderingBufferInterface &buf, const Rect &s) {
  if constexpr (K == PicKind::OPAQUE32) {
    // Opaque pixels are copied whole: one copy per row.
    const Rect pic_s = clip_to_pic(s);
    const Coord2D buf_size = buf.get_size();
    const long long left = std::max<long long>(r._left, pic_s._left);
    const long long up = std::max<long long>(r._up, pic_s._up);
    const long long right = std::min({static_cast<long long>(r._right), static_cast<long long>(pic_s._right),
                                      static_cast<long long>(r._left) + buf_size._x});
    const long long down = std::min({static_cast<long long>(r._down), static_cast<long long>(pic_s._down),
                                     static_cast<long long>(r._up) + buf_size._y});
    if (right <= left || down <= up) {
      return 0;
    }
    std::uint8_t *base_ptr = buf.get_data_ptr();
    const long long pic_w = get_size()._x;
    for (long long py = up; py < down; ++py) {
      std::memcpy(base_ptr + ((py - r._up) * buf_size._x + (left - r._left)) * 4, _pixel_ptr + (py * pic_w + left) * 4,
                  static_cast<std::size_t>(right - left) * 4);
    }
    return 0;
  }
  walk(r, buf, s, [](std::uint8_t *dst, const AlphaRGB &c, int a) {
    if (a == 0) {
      return;
    }
    if (a == 255) {
      std::memcpy(dst, &c, 4);
      return;
    }
    const std::uint8_t *src = colour_bytes(c);
    for (int k = 0; k < 3; ++k) {
      if constexpr (K == PicKind::ALPHA32) {
        dst[k] = static_cast<std::uint8_t>((dst[k] * (255 - a) + src[k] * a) >> 8);
      } else {
        dst[k] = toward(src[k], dst[k], a);
      }
    }
  });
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
