#include "kiv/zarn/Color.h"

#include "kiv/math/fnc.h"
#include "kiv/zarn/ColorEngine.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kiv::zarn {

namespace {

constexpr float INV_255 = 1.0f / 255.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

int channel_byte(float v) {
  // NaN fails both comparisons of the clamp, so it is caught first.
  const double c = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0);
  return kiv::math::Approx::round_int(c * 255.0) & 0xFF;
}

} // namespace

const Color Color::_none(0.0f, 0.0f, 0.0f, 0.0f);
const Color Color::_black(1.0f, 0.0f, 0.0f, 0.0f);
const Color Color::_white(1.0f, 1.0f, 1.0f, 1.0f);
const Color Color::_yellow(1.0f, 1.0f, 1.0f, 0.0f);
const Color Color::_red(1.0f, 1.0f, 0.0f, 0.0f);

Color::Color(int a, int r, int g, int b)
    : _a(a * INV_255), _r(r * INV_255), _g(g * INV_255), _b(b * INV_255) {}

Color::Color(int r, int g, int b) : _a(1), _r(r * INV_255), _g(g * INV_255), _b(b * INV_255) {}

Color::Color(int a, int grey)
    : _a(a * INV_255), _r(grey * INV_255), _g(grey * INV_255), _b(grey * INV_255) {}

Color::Color(int grey) : _a(1), _r(grey * INV_255), _g(grey * INV_255), _b(grey * INV_255) {}

Color::Color(const ColorLab &lab) { *this = lab; }

Color &Color::operator=(const ColorLab &lab) {
  ColorEngine &engine = ColorEngine::use_instance();
  ColorXYZ xyz;
  engine.to_CIEXYZ(xyz, lab);
  engine.to_screen(*this, xyz);
  _a = 1;
  return *this;
}

bool Color::operator==(const Color &other) const {
  if (_a == 0) {
    return other._a == 0;
  }
  return _a == other._a && _r == other._r && _g == other._g && _b == other._b;
}

bool Color::operator<(const Color &other) const {
  return std::tie(_a, _r, _g, _b) < std::tie(other._a, other._r, other._g, other._b);
}

Color Color::interpolate(const Color &x0, const Color &x1, float t) {
  return Color(clamp01(x0._a + t * (x1._a - x0._a)), clamp01(x0._r + t * (x1._r - x0._r)),
               clamp01(x0._g + t * (x1._g - x0._g)), clamp01(x0._b + t * (x1._b - x0._b)));
}

PixArgbLE Color::to_PixArgb() const {
  return PixArgbLE(channel_byte(_a), channel_byte(_r), channel_byte(_g), channel_byte(_b));
}

void Color::colorize(Bitmap &bitmap) const {
  ColorEngine::use_instance().colorize_premultiply_in_place(bitmap, *this);
}

bool ColorLab::operator==(const ColorLab &other) const {
  return _L == other._L && _a == other._a && _b == other._b;
}

bool ColorLab::operator<(const ColorLab &other) const {
  return std::tie(_L, _a, _b) < std::tie(other._L, other._a, other._b);
}

ColorLab ColorLab::interpolate(const ColorLab &x0, const ColorLab &x1, float t) {
  return ColorLab(std::clamp(x0._L + t * (x1._L - x0._L), 0.0f, 100.0f),
                  std::clamp(x0._a + t * (x1._a - x0._a), -128.0f, 128.0f),
                  std::clamp(x0._b + t * (x1._b - x0._b), -128.0f, 128.0f));
}

bool ColorXYZ::operator==(const ColorXYZ &other) const {
  return _X == other._X && _Y == other._Y && _Z == other._Z;
}

bool ColorXYZ::operator<(const ColorXYZ &other) const {
  return std::tie(_X, _Y, _Z) < std::tie(other._X, other._Y, other._Z);
}

void Gradient<ColorLab>::clear() {
  _norm_val_map.clear();
  _nbr_val = 0;
}

void Gradient<ColorLab>::add(float pos, const ColorLab &color) {
  _norm_val_map[pos] = color;
  ++_nbr_val;
}

ColorLab Gradient<ColorLab>::get(float pos) const {
  if (_nbr_val == 0 || _norm_val_map.empty()) {
    return ColorLab();
  }
  if (_nbr_val == 1) {
    return _norm_val_map.begin()->second;
  }
  auto n = _norm_val_map.upper_bound(pos);
  if (n == _norm_val_map.begin()) {
    return n->second;
  }
  if (n == _norm_val_map.end()) {
    return std::prev(n)->second;
  }
  auto m = std::prev(n);
  const float p = std::clamp(pos, m->first, n->first);
  const float t = (p - m->first) / (n->first - m->first);
  return ColorLab::interpolate(m->second, n->second, t);
}

} // namespace kiv::zarn
