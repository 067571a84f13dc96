#pragma once

#include "kiv/zarn/PixArgb.h"
#include "kiv/zarw/geom/Quad.h"

#include <array>

namespace kiv::zarn {

class Bitmap;
class DirectXEngine;
class GraphicContextInterface;
class Texture;

// How an axis behaves when an image is drawn larger than it is.
enum SprungMode : int {
  SprungMode_DISTEND = 0, // stretched over the target
  SprungMode_REPEAT = 1,  // tiled
};

enum FilterMode : int {
  FilterMode_NEAREST = 0,
  FilterMode_LINEAR = 1,
};

// The record a graphic context reads to draw a texture. The engine fills the
// texture fields when it makes the texture; an image without a shared record
// is empty and never drawn.
class Image {
public:
  // Shared by every handle on one texture.
  struct Data {
    Texture *_texture_ptr = nullptr;
    unsigned int _retain_cnt = 0;
    const PixArgbLE *_buf_ptr = nullptr;
    bool _buf_owner_flag = false;
    // The engine that made the texture; null once that engine is gone, so a
    // handle that outlives it only drops its count.
    DirectXEngine *_eng_ptr = nullptr;
  };

  struct Conf {
    SprungMode _sprung_mode_x = SprungMode_DISTEND;
    SprungMode _sprung_mode_y = SprungMode_DISTEND;
    FilterMode _filter_mode = FilterMode_LINEAR;
  };

  Image() = default;
  // Copies share the texture and count the reference.
  Image(const Image &other);
  Image &operator=(const Image &other);
  virtual ~Image();

  // A texture from a premultiplied bitmap; a fully transparent one (or one
  // without pixels) gives an empty image.
  Image(GraphicContextInterface &context, const Bitmap &bitmap, SprungMode sprung_mode_x, SprungMode sprung_mode_y,
        FilterMode filter_mode);
  // Pixels already laid out in rows of the texture's row length.
  Image(DirectXEngine &engine, const PixArgbLE *pixels, unsigned int width, unsigned int unused,
        unsigned int height, SprungMode sprung_mode_x, SprungMode sprung_mode_y, FilterMode filter_mode);

  void create(DirectXEngine &engine, const PixArgbLE *pixels, const Conf &conf, bool owner);
  bool empty() const { return _data_ref == nullptr; }
  // Both answer the remaining count (0 for an empty image).
  unsigned int retain();
  unsigned int release();
  bool operator==(const Image &other) const { return _data_ref == other._data_ref; }
  bool operator!=(const Image &other) const { return _data_ref != other._data_ref; }

  const char *_name_0 = nullptr;
  unsigned int _width = 0;
  unsigned int _height = 0;
  unsigned int _scanline_width = 0;
  unsigned int _tex_width = 0;
  unsigned int _tex_height = 0;
  float _tex_s = 0;
  float _tex_t = 0;
  SprungMode _sprung_mode_x = SprungMode_DISTEND;
  SprungMode _sprung_mode_y = SprungMode_DISTEND;
  // A repeating draw tiles with one quad per tile: the texture cannot wrap.
  bool _software_wrap_repeat_x_flag = false;
  bool _software_wrap_repeat_y_flag = false;
  DirectXEngine *_eng_ptr = nullptr;
  FilterMode _filter_mode = FilterMode_LINEAR;
  Data *_data_ref = nullptr;
};

// The texture quad of an image: (0, 0), (s, 0), (s, t), (0, t).
kiv::zarw::Quad make_quad(const Image &image);

// A nine-part stretchable image: fixed corners, edges that stretch or repeat
// along one axis, a centre that does both. Pieces are stored row by row.
class SprungImage {
public:
  enum Position {
    Position_FIRST = 0,
    Position_MIDDLE = 1,
    Position_LAST = 2,
    NBR_Position_TOTAL = 3,
  };
  static constexpr int NBR_IMAGE = 9;

  SprungImage() = default;
  SprungImage(GraphicContextInterface &context, const Bitmap &bitmap, const kiv::zarw::Rect &center,
              SprungMode sprung_mode_x, SprungMode sprung_mode_y, FilterMode filter_mode);
  SprungImage(const SprungImage &) = default;
  SprungImage &operator=(const SprungImage &) = default;
  virtual ~SprungImage() = default;

  // True when the sizes add up to nothing.
  bool empty() const;
  unsigned int get_width() const { return _col_width[0] + _col_width[1] + _col_width[2]; }
  unsigned int get_height() const { return _row_height[0] + _row_height[1] + _row_height[2]; }
  unsigned int get_col_width(Position pos) const { return _col_width[pos]; }
  unsigned int get_row_height(Position pos) const { return _row_height[pos]; }
  bool operator==(const SprungImage &other) const;
  bool operator!=(const SprungImage &other) const { return !(*this == other); }
  void retain();
  void release();
  // Releases the nine and answers the sum of their remaining counts.
  unsigned int release_check_total();
  // The centre is never drawn.
  void hole_center() { _image_arr[4] = Image(); }
  const Image &operator()(int col, int row) const { return _image_arr[row * NBR_Position_TOTAL + col]; }
  Image &operator()(int col, int row) { return _image_arr[row * NBR_Position_TOTAL + col]; }

  // First, middle and last widths for a target width; the middle takes what
  // the ends leave and is 0 when they leave nothing.
  std::array<unsigned int, 3> get_cols_width(float width) const;
  std::array<unsigned int, 3> get_rows_height(float height) const;

  DirectXEngine *_eng_ptr = nullptr;
  unsigned int _col_width[NBR_Position_TOTAL] = {0, 0, 0};
  unsigned int _row_height[NBR_Position_TOTAL] = {0, 0, 0};
  Image _image_arr[NBR_IMAGE];
};

} // namespace kiv::zarn
