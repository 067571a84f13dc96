#include "kiv/zarn/ColorEngine.h"

#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/ColorProcessorInterface.h"

#include <algorithm>
#include <cmath>

namespace kiv::zarn {

namespace {

constexpr float SIX_29 = 6.0f / 29.0f;
constexpr float FOUR_29 = 4.0f / 29.0f;
constexpr float K = 3.0f * SIX_29 * SIX_29;

float lab_g(float f) { return f > SIX_29 ? f * f * f : K * (f - FOUR_29); }

float srgb_curve(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  const float e = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return std::clamp(e, 0.0f, 1.0f);
}

uint8_t premul(int c, int a) { return static_cast<uint8_t>(c * a >> 8); }

void colorize_with(Bitmap &bitmap, const PixArgbLE &q) {
  PixArgbLE *p = bitmap.data();
  if (p == nullptr) {
    return;
  }
  const unsigned int n = bitmap.size();
  for (unsigned int i = 0; i < n; ++i) {
    const int a = p[i]._a;
    p[i]._r = premul(q._r, a);
    p[i]._g = premul(q._g, a);
    p[i]._b = premul(q._b, a);
  }
}

} // namespace

void ColorEngine::to_CIEXYZ(ColorXYZ &dst, const ColorLab &src) const {
  const float fy = (src._L + 16.0f) / 116.0f;
  const float fx = fy + src._a / 500.0f;
  const float fz = fy - src._b / 200.0f;
  dst._Y = lab_g(fy);
  dst._X = lab_g(fx) * 0.96422f;
  dst._Z = lab_g(fz) * 0.82521f;
}

void ColorEngine::to_sRGB(Color &dst, const ColorXYZ &src) const {
  const float x = src._X;
  const float y = src._Y;
  const float z = src._Z;
  const float r = 3.133856f * x - 1.6168667f * y - 0.4906146f * z;
  const float g = -0.9787684f * x + 1.9161415f * y + 0.033454f * z;
  const float b = 0.0719453f * x - 0.2289914f * y + 1.4052427f * z;
  dst = Color(1.0f, srgb_curve(r), srgb_curve(g), srgb_curve(b));
}

void ColorEngine::to_sRGB(PixArgbLE &dst, const ColorXYZ &src) const {
  Color c;
  to_sRGB(c, src);
  dst = PixArgbLE(255, static_cast<int>(c._r * 255.0f), static_cast<int>(c._g * 255.0f),
                  static_cast<int>(c._b * 255.0f));
}

void ColorEngine::to_sRGB(ColorGradient &dst, const ColorXYZGradient &src) const {
  for (int i = 0; i < NBR_GRADIENT_COLOR; ++i) {
    to_sRGB(dst._color_arr[i], src._cie_xyz_arr[i]);
  }
}

void ColorEngine::to_sRGB(PixArgbGradient &dst, const ColorXYZGradient &src) const {
  for (int i = 0; i < NBR_GRADIENT_COLOR; ++i) {
    to_sRGB(dst._pix_argb_arr[i], src._cie_xyz_arr[i]);
  }
}

void ColorEngine::to_screen(Color &dst, const Color &src) const { dst = src; }

void ColorEngine::to_screen(Color &dst, const ColorXYZ &src) const { to_sRGB(dst, src); }

void ColorEngine::make_cielab_d50_luminosity_gradient(ColorXYZGradient &dst, float a,
                                                      float b) const {
  const float step = 100.0f / 255.0f;
  for (int i = 0; i < NBR_GRADIENT_COLOR; ++i) {
    to_CIEXYZ(dst._cie_xyz_arr[i], ColorLab(i * step, a, b));
  }
}

void ColorEngine::make_cielab_d50_luminosity_gradient(ColorXYZGradient &dst, float a, float b,
                                                      float l0, float l1) const {
  for (int i = 0; i < NBR_GRADIENT_COLOR; ++i) {
    to_CIEXYZ(dst._cie_xyz_arr[i], ColorLab(l0 + i * (l1 - l0) * (1.0f / 255.0f), a, b));
  }
}

void ColorEngine::make_cielab_d50_luminosity_gradient(PixArgbGradient &dst, float a, float b,
                                                      float l0, float l1) const {
  const float lo = std::min(l0, l1);
  const float hi = std::max(l0, l1);
  for (int i = 0; i < NBR_GRADIENT_COLOR; ++i) {
    const float L = std::clamp(l0 + i * (l1 - l0) * (1.0f / 255.0f), lo, hi);
    ColorXYZ xyz;
    to_CIEXYZ(xyz, ColorLab(L, a, b));
    to_sRGB(dst._pix_argb_arr[i], xyz);
  }
}

void ColorEngine::make_cielab_d50_luminosity_gradient(
    PixArgbGradient &dst, const ColorLab &c0, const ColorLab &c1,
    const ColorProcessorInterface *processor_ptr) const {
  for (int i = 0; i < NBR_GRADIENT_COLOR; ++i) {
    const ColorLab lab = ColorLab::interpolate(c0, c1, i * (1.0f / 255.0f));
    ColorXYZ xyz;
    to_CIEXYZ(xyz, lab);
    to_sRGB(dst._pix_argb_arr[i], xyz);
  }
  if (processor_ptr != nullptr) {
    processor_ptr->process_color(dst._pix_argb_arr.data(), NBR_GRADIENT_COLOR);
  }
}

void ColorEngine::colorize_premultiply_in_place(Bitmap &bitmap, const Color &color) const {
  const auto byte = [](float v) {
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
  };
  colorize_with(bitmap, PixArgbLE(byte(color._a), byte(color._r), byte(color._g), byte(color._b)));
}

void ColorEngine::colorize_premultiply_in_place(Bitmap &bitmap, const PixArgbLE &color) const {
  colorize_with(bitmap, color);
}

void ColorEngine::colorize_premultiply_in_place(Bitmap &bitmap,
                                                const PixArgbGradient &gradient) const {
  PixArgbLE *p = bitmap.data();
  if (p == nullptr) {
    return;
  }
  const unsigned int n = bitmap.size();
  for (unsigned int i = 0; i < n; ++i) {
    const PixArgbLE &q = gradient._pix_argb_arr[p[i]._r];
    const int a = p[i]._a;
    p[i]._r = premul(q._r, a);
    p[i]._g = premul(q._g, a);
    p[i]._b = premul(q._b, a);
  }
}

void ColorEngine::colorize_premultiply_in_place(Bitmap &bitmap, const PixArgbGradient &gradient,
                                                int lo, int hi) const {
  if (lo == 0 && hi == 255) {
    colorize_premultiply_in_place(bitmap, gradient);
    return;
  }
  PixArgbLE *p = bitmap.data();
  if (p == nullptr) {
    return;
  }
  // Indices are kept within the gradient whatever the range asks.
  uint8_t index_arr[NBR_GRADIENT_COLOR];
  for (int red = 0; red < NBR_GRADIENT_COLOR; ++red) {
    const int idx = lo + red * (hi - lo) / 255;
    index_arr[red] = static_cast<uint8_t>(std::clamp(idx, 0, 255));
  }
  const unsigned int n = bitmap.size();
  for (unsigned int i = 0; i < n; ++i) {
    const PixArgbLE &q = gradient._pix_argb_arr[index_arr[p[i]._r]];
    const int a = p[i]._a;
    p[i]._r = premul(q._r, a);
    p[i]._g = premul(q._g, a);
    p[i]._b = premul(q._b, a);
  }
}

} // namespace kiv::zarn
