#include "kiv/zarn/Downsampler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kiv::zarn {

namespace {

constexpr float PI = 3.1415927f;

// Source pixels per destination pixel along one axis; 0 when either side is
// a single pixel, so that it is replicated.
float ratio(unsigned int src_len, unsigned int dst_len) {
  if (src_len <= 1 || dst_len <= 1) {
    return 0.0f;
  }
  return static_cast<float>(src_len - 1) / static_cast<float>(dst_len - 1);
}

struct Taps {
  std::vector<int> base;
  std::vector<float> weights; // 2 half + 1 per destination pixel
  int half = 0;
};

Taps make_taps(unsigned int dst_len, unsigned int src_len, Downsampler::KernelFunction k, int radius) {
  const Downsampler::FilterGeometry g = Downsampler::get_filter_geometry(dst_len, src_len, radius);
  Taps taps;
  taps.half = g._half;
  const int n = 2 * g._half + 1;
  taps.base.resize(dst_len);
  taps.weights.resize(size_t(dst_len) * n);
  for (unsigned int i = 0; i < dst_len; ++i) {
    const float position = static_cast<float>(i) * g._step;
    const float base = std::floor(position);
    const float frac = position - base;
    taps.base[i] = static_cast<int>(base);
    float *w = &taps.weights[size_t(i) * n];
    float sum = 0;
    for (int j = -g._half; j <= g._half; ++j) {
      w[j + g._half] = k(static_cast<float>(j) * g._s - frac);
      sum += w[j + g._half];
    }
    if (sum == 0.0f) {
      // A kernel that vanishes everywhere here falls back to the centre tap.
      w[g._half] = 1.0f;
      sum = 1.0f;
    }
    for (int j = 0; j < n; ++j) {
      w[j] /= sum;
    }
  }
  return taps;
}

const std::array<float, 256> &squares() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const float v = static_cast<float>(i) / 255.0f;
      t[i] = v * v;
    }
    return t;
  }();
  return table;
}

PixArgbLE to_pixel(float a, float r, float g, float b) {
  const auto colour = [](float v) {
    return static_cast<int>(std::sqrt(std::clamp(v, 0.0f, 1.0f)) * 255.0f);
  };
  return PixArgbLE(static_cast<int>(std::clamp(a, 0.0f, 255.0f)), colour(r), colour(g), colour(b));
}

int clamp_index(int i, unsigned int len) { return std::clamp(i, 0, static_cast<int>(len) - 1); }

} // namespace

const Downsampler::Kernel Downsampler::_box = {&Downsampler::box, 1};
const Downsampler::Kernel Downsampler::_tent = {&Downsampler::tent, 1};
const Downsampler::Kernel Downsampler::_lanczos2 = {&Downsampler::lanczos2, 2};
const Downsampler::Kernel Downsampler::_lanczos3 = {&Downsampler::lanczos3, 3};

float Downsampler::sinc(float x) { return x == 0.0f ? 1.0f : std::sin(x) / x; }

float Downsampler::box(float x) { return std::fabs(x) < 1.0f ? 1.0f : 0.0f; }

float Downsampler::tent(float x) {
  const float a = std::fabs(x);
  return a < 1.0f ? 1.0f - a : 0.0f;
}

float Downsampler::lanczos2(float x) {
  return std::fabs(x) < 2.0f ? sinc(PI * x) * sinc(PI * x / 2.0f) : 0.0f;
}

float Downsampler::lanczos3(float x) {
  return std::fabs(x) < 3.0f ? sinc(PI * x) * sinc(PI * x / 3.0f) : 0.0f;
}

Downsampler::FilterGeometry Downsampler::get_filter_geometry(unsigned int dst_len, unsigned int src_len,
                                                             int radius) {
  FilterGeometry g{1.0f, 1.0f, radius};
  if (dst_len > 1 && src_len > 1) {
    g._s = static_cast<float>(dst_len - 1) / static_cast<float>(src_len - 1);
    g._step = 1.0f / g._s;
    g._half = radius * static_cast<int>(std::ceil(g._step));
  }
  return g;
}

void Downsampler::process_nearest(Bitmap &dst, const Bitmap &src) {
  if (dst.data() == nullptr || src.data() == nullptr || dst.size() == 0 || src.size() == 0) {
    return;
  }
  const float ex = ratio(src.get_width(), dst.get_width());
  const float ey = ratio(src.get_height(), dst.get_height());
  for (unsigned int y = 0; y < dst.get_height(); ++y) {
    const int sy = clamp_index(static_cast<int>(std::floor(static_cast<float>(y) * ey)), src.get_height());
    for (unsigned int x = 0; x < dst.get_width(); ++x) {
      const int sx = clamp_index(static_cast<int>(std::floor(static_cast<float>(x) * ex)), src.get_width());
      dst(x, y) = src(static_cast<unsigned int>(sx), static_cast<unsigned int>(sy));
    }
  }
}

void Downsampler::process_bilinear(Bitmap &dst, const Bitmap &src) {
  if (dst.data() == nullptr || src.data() == nullptr || dst.size() == 0 || src.size() == 0) {
    return;
  }
  const auto step_x = static_cast<unsigned long long>(ratio(src.get_width(), dst.get_width()) * 65535.0f);
  const auto step_y = static_cast<unsigned long long>(ratio(src.get_height(), dst.get_height()) * 65535.0f);
  const unsigned int last_x = src.get_width() - 1;
  const unsigned int last_y = src.get_height() - 1;
  for (unsigned int y = 0; y < dst.get_height(); ++y) {
    const unsigned long long py = y * step_y;
    const unsigned int y0 = std::min(static_cast<unsigned int>(py >> 16), last_y);
    const unsigned int y1 = std::min(y0 + 1, last_y);
    const int fy = static_cast<int>((py >> 8) & 0xFF);
    for (unsigned int x = 0; x < dst.get_width(); ++x) {
      const unsigned long long px = x * step_x;
      const unsigned int x0 = std::min(static_cast<unsigned int>(px >> 16), last_x);
      const unsigned int x1 = std::min(x0 + 1, last_x);
      const int fx = static_cast<int>((px >> 8) & 0xFF);
      const PixArgbLE &p00 = src(x0, y0);
      const PixArgbLE &p10 = src(x1, y0);
      const PixArgbLE &p01 = src(x0, y1);
      const PixArgbLE &p11 = src(x1, y1);
      const auto mix = [&](int c00, int c10, int c01, int c11) {
        const int top = c00 * 256 + (c10 - c00) * fx;
        const int bottom = c01 * 256 + (c11 - c01) * fx;
        return (top * 256 + (bottom - top) * fy) >> 16;
      };
      dst(x, y) = PixArgbLE(mix(p00._a, p10._a, p01._a, p11._a), mix(p00._r, p10._r, p01._r, p11._r),
                            mix(p00._g, p10._g, p01._g, p11._g), mix(p00._b, p10._b, p01._b, p11._b));
    }
  }
}

void Downsampler::process(Bitmap &dst, const Bitmap &src, const Kernel &kernel) {
  if (dst.data() == nullptr || src.data() == nullptr || dst.size() == 0 || src.size() == 0) {
    return;
  }
  Bitmap tmp;
  tmp.resize(dst.get_width(), src.get_height());
  process_x(tmp, src, kernel._function, kernel._radius);
  process_y(dst, tmp, kernel._function, kernel._radius);
}

void Downsampler::process_x(Bitmap &dst, const Bitmap &src, KernelFunction function, int radius) {
  if (dst.data() == nullptr || src.data() == nullptr || dst.get_height() != src.get_height() ||
      src.get_width() == 0) {
    return;
  }
  const Taps taps = make_taps(dst.get_width(), src.get_width(), function, radius);
  const int n = 2 * taps.half + 1;
  const auto &sq = squares();
  const unsigned int sw = src.get_width();
  for (unsigned int y = 0; y < dst.get_height(); ++y) {
    const PixArgbLE *row = &src(0, y);
    for (unsigned int i = 0; i < dst.get_width(); ++i) {
      const float *w = &taps.weights[size_t(i) * n];
      float a = 0;
      float r = 0;
      float g = 0;
      float b = 0;
      for (int j = 0; j < n; ++j) {
        const PixArgbLE &p = row[clamp_index(taps.base[i] + j - taps.half, sw)];
        a += w[j] * p._a;
        r += w[j] * sq[p._r];
        g += w[j] * sq[p._g];
        b += w[j] * sq[p._b];
      }
      dst(i, y) = to_pixel(a, r, g, b);
    }
  }
}

void Downsampler::process_y(Bitmap &dst, const Bitmap &src, KernelFunction function, int radius) {
  if (dst.data() == nullptr || src.data() == nullptr || dst.get_width() != src.get_width() ||
      src.get_height() == 0) {
    return;
  }
  const Taps taps = make_taps(dst.get_height(), src.get_height(), function, radius);
  const int n = 2 * taps.half + 1;
  const auto &sq = squares();
  const unsigned int width = dst.get_width();
  std::vector<float> acc(size_t(width) * 4);
  for (unsigned int i = 0; i < dst.get_height(); ++i) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const float *w = &taps.weights[size_t(i) * n];
    for (int j = 0; j < n; ++j) {
      const PixArgbLE *row = &src(0, static_cast<unsigned int>(clamp_index(taps.base[i] + j - taps.half, src.get_height())));
      const float wj = w[j];
      for (unsigned int x = 0; x < width; ++x) {
        float *c = &acc[size_t(x) * 4];
        c[0] += wj * row[x]._a;
        c[1] += wj * sq[row[x]._r];
        c[2] += wj * sq[row[x]._g];
        c[3] += wj * sq[row[x]._b];
      }
    }
    for (unsigned int x = 0; x < width; ++x) {
      const float *c = &acc[size_t(x) * 4];
      dst(x, i) = to_pixel(c[0], c[1], c[2], c[3]);
    }
  }
}

namespace {

PixArgbLE turkowski(const PixArgbLE &m3, const PixArgbLE &m1, const PixArgbLE &c, const PixArgbLE &p1,
                    const PixArgbLE &p3) {
  const auto ch = [](int a, int b, int cc, int d, int e) {
    return std::clamp(-a + 9 * b + 16 * cc + 9 * d - e, 0, 8160) >> 5;
  };
  return PixArgbLE(ch(m3._a, m1._a, c._a, p1._a, p3._a), ch(m3._r, m1._r, c._r, p1._r, p3._r),
                   ch(m3._g, m1._g, c._g, p1._g, p3._g), ch(m3._b, m1._b, c._b, p1._b, p3._b));
}

} // namespace

void Downsampler::process_turkowski_x(Bitmap &dst, const Bitmap &src) {
  if (src.data() == nullptr || src.get_width() < 2 || src.get_height() == 0) {
    return;
  }
  dst.resize(src.get_width() / 2, src.get_height());
  const unsigned int sw = src.get_width();
  for (unsigned int y = 0; y < dst.get_height(); ++y) {
    const PixArgbLE *row = &src(0, y);
    for (unsigned int j = 0; j < dst.get_width(); ++j) {
      const int c = static_cast<int>(2 * j);
      dst(j, y) = turkowski(row[clamp_index(c - 3, sw)], row[clamp_index(c - 1, sw)], row[clamp_index(c, sw)],
                            row[clamp_index(c + 1, sw)], row[clamp_index(c + 3, sw)]);
    }
  }
}

void Downsampler::process_turkowski_y(Bitmap &dst, const Bitmap &src) {
  if (src.data() == nullptr || src.get_height() < 2 || src.get_width() == 0) {
    return;
  }
  dst.resize(src.get_width(), src.get_height() / 2);
  const unsigned int sh = src.get_height();
  for (unsigned int j = 0; j < dst.get_height(); ++j) {
    const int c = static_cast<int>(2 * j);
    for (unsigned int x = 0; x < dst.get_width(); ++x) {
      const auto at = [&](int row) { return src(x, static_cast<unsigned int>(clamp_index(row, sh))); };
      dst(x, j) = turkowski(at(c - 3), at(c - 1), at(c), at(c + 1), at(c + 3));
    }
  }
}

void Downsampler::process_turkowski(Bitmap &dst, const Bitmap &src) {
  if (src.data() == nullptr) {
    return;
  }
  const unsigned int tw = dst.get_width();
  const unsigned int th = dst.get_height();
  Bitmap cur = src;
  bool halved = true;
  while (halved) {
    halved = false;
    if (cur.get_width() / 2 >= tw && cur.get_width() >= 2) {
      Bitmap next;
      process_turkowski_x(next, cur);
      cur.swap(next);
      halved = true;
    }
    if (cur.get_height() / 2 >= th && cur.get_height() >= 2) {
      Bitmap next;
      process_turkowski_y(next, cur);
      cur.swap(next);
      halved = true;
    }
  }
  dst = cur;
}

} // namespace kiv::zarn
