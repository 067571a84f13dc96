#pragma once

#include "sperl/Coord2D.h"
#include "sperl/PicDataInterface.h"
#include "sperl/Rect.h"

#include <cstdint>
#include <vector>

namespace sperl {

class RenderingBufferInterface;
class TextFrame;

// A bitmap font: the glyphs of all codes side by side in one picture whose
// bottom row marks, by runs of equal values, where each glyph begins. The
// pixels stay in the resource. Never writes a pixel's fourth byte.
class FontInterface {
public:
  class CharDim {
  public:
    std::int32_t _width = 0;
    std::int32_t _start = 0;
  };

  virtual ~FontInterface() = default;
  FontInterface(const FontInterface &) = delete;
  FontInterface &operator=(const FontInterface &) = delete;

  // r: the frame area the buffer covers (buffer (0, 0) is frame (r.left,
  // r.up)). Text starts at the frame's top; clipped to frame, r and buffer.
  void print(const Rect &r, RenderingBufferInterface &buf, const TextFrame &frame) const;
  // Codes without a glyph count 0.
  int get_line_width(const TextFrame &frame) const;
  const Coord2D &get_pic_size() const { return _pic_size; }
  const std::vector<CharDim> &use_char_list() const { return _char_list; }
  int get_text_height() const { return _text_height; }

  // Draws the font pixels of src at dest of the buffer; colour 0x00RRGGBB.
  virtual void blit_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf,
                         std::uint32_t color) const = 0;

protected:
  // sep_values: the bottom row's compared values, one per column.
  FontInterface(const Coord2D &pic_size, const std::vector<int> &sep_values);

  // src clipped to the glyph rows and the buffer; calls proc(font x, font y,
  // buffer pixel) for each pixel.
  template <class Proc>
  void walk_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf, Proc proc) const;

private:
  std::vector<CharDim> _char_list;
  Coord2D _pic_size;
  std::int32_t _text_height = 0;
};

// Coverage bytes drawn in the frame's colour.
class UnicolorFont : public FontInterface {
public:
  UnicolorFont(const Coord2D &pic_size, const std::uint8_t *coverage_ptr);
  void blit_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf,
                 std::uint32_t color) const override;

private:
  const std::uint8_t *_coverage_ptr;
};

// Palette colours weighted by 255 minus the stored alpha; the frame's colour
// is not used. Indices beyond the palette read black.
class MulticolorFont : public FontInterface {
public:
  MulticolorFont(const Coord2D &pic_size, const std::uint8_t *pixel_ptr, const std::uint8_t *palette_ptr,
                 int palette_count);
  void blit_char(const Rect &src, const Coord2D &dest, RenderingBufferInterface &buf,
                 std::uint32_t color) const override;

private:
  const std::uint8_t *_pixel_ptr;
  AlphaRGB _palette[256];
};

// Turns "APIC" font resources into fonts. Process-wide.
class FontFactory {
public:
  static FontFactory &get_instance();
  virtual ~FontFactory() = default;
  // New font owned by the caller, or null.
  virtual FontInterface *create(const char *name_0);
  static FontInterface *create_from_bytes(const std::uint8_t *data_ptr, std::size_t size);

protected:
  FontFactory() = default;
};

// One-pixel rectangle outlines, written without blending.
class OutlineRect {
public:
  virtual ~OutlineRect() = default;
  void set_color(const AlphaRGB &color) { _color = color; }
  // rect in buffer coordinates; right and down exclusive.
  void draw(RenderingBufferInterface &buf, const Rect &rect) const;

private:
  AlphaRGB _color{0, 0, 0, 0};
};

} // namespace sperl
