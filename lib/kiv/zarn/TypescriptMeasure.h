#pragma once

namespace kiv::zarn {

// The metrics of a range of glyphs: advances of ink glyphs and kerning in
// _width, of separators in _padding, and the ink box, which the first glyph
// image sets.
class TypescriptMeasure {
public:
  virtual ~TypescriptMeasure() = default;

  float _width = 0;
  float _padding = 0;
  float _image_left = 100000;
  float _image_top = 100000;
  float _image_right = -100000;
  float _image_bottom = -100000;
};

} // namespace kiv::zarn
