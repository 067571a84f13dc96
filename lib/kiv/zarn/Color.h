#pragma once

#include "kiv/zarn/PixArgb.h"

#include <map>

namespace kiv::zarn {

class Bitmap;

// CIE L*a*b*: L nominally 0..100, a and b -128..128.
class ColorLab {
public:
  ColorLab() = default;
  ColorLab(float L, float a, float b) : _L(L), _a(a), _b(b) {}

  bool operator==(const ColorLab &other) const;
  bool operator!=(const ColorLab &other) const { return !(*this == other); }
  bool operator<(const ColorLab &other) const;

  // Channel-wise x0 + t (x1 - x0), L clamped to [0, 100], a and b to [-128, 128].
  static ColorLab interpolate(const ColorLab &x0, const ColorLab &x1, float t);

  float _L = 0;
  float _a = 0;
  float _b = 0;
};

// CIE XYZ with Y = 1 at the white point.
class ColorXYZ {
public:
  ColorXYZ() = default;
  ColorXYZ(float X, float Y, float Z) : _X(X), _Y(Y), _Z(Z) {}

  bool operator==(const ColorXYZ &other) const;
  bool operator!=(const ColorXYZ &other) const { return !(*this == other); }
  bool operator<(const ColorXYZ &other) const;

  float _X = 0;
  float _Y = 0;
  float _Z = 0;
};

// Straight (not premultiplied) float ARGB, each channel nominally 0..1.
// Integer constructors take 0..255; a missing alpha is opaque.
class Color {
public:
  Color() = default;
  Color(float a, float r, float g, float b) : _a(a), _r(r), _g(g), _b(b) {}
  Color(int a, int r, int g, int b);
  Color(float r, float g, float b) : _a(1), _r(r), _g(g), _b(b) {}
  Color(int r, int g, int b);
  Color(float a, float grey) : _a(a), _r(grey), _g(grey), _b(grey) {}
  Color(int a, int grey);
  explicit Color(float grey) : _a(1), _r(grey), _g(grey), _b(grey) {}
  explicit Color(int grey);
  Color(const ColorLab &lab);
  Color &operator=(const ColorLab &lab);

  // All fully transparent colours are equal; others compare exactly.
  bool operator==(const Color &other) const;
  bool operator!=(const Color &other) const { return !(*this == other); }
  bool operator<(const Color &other) const;

  // Channel-wise x0 + t (x1 - x0), each clamped to [0, 1].
  static Color interpolate(const Color &x0, const Color &x1, float t);

  // Each channel clamped to [0, 1] (NaN as 0), times 255, halves going up.
  PixArgbLE to_PixArgb() const;

  // Colourises and premultiplies the bitmap in place with this colour.
  void colorize(Bitmap &bitmap) const;

  static const Color _none;
  static const Color _black;
  static const Color _white;
  static const Color _yellow;
  static const Color _red;

  float _a = 0;
  float _r = 0;
  float _g = 0;
  float _b = 0;
};

template <class T>
class Gradient;

// Lab colour stops along a float axis; between two stops the colour is
// interpolated in Lab, outside them it is the nearest end's.
template <>
class Gradient<ColorLab> {
public:
  virtual ~Gradient() = default;

  void clear();
  void add(float pos, const ColorLab &color);
  ColorLab get(float pos) const;

private:
  std::map<float, ColorLab> _norm_val_map;
  unsigned int _nbr_val = 0;
};

} // namespace kiv::zarn
