#pragma once

#include "kiv/zarn/PixArgb.h"
#include "kiv/zarw/geom/Quad.h"

#include <array>

namespace kiv::zarn {

class DirectXEngine;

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
    void *_texture_ptr = nullptr;
    unsigned int _retain_cnt = 0;
    const PixArgbLE *_buf_ptr = nullptr;
    bool _buf_owner_flag = false;
  };

  struct Conf {
    SprungMode _sprung_mode_x = SprungMode_DISTEND;
    SprungMode _sprung_mode_y = SprungMode_DISTEND;
    FilterMode _filter_mode = FilterMode_LINEAR;
  };

  virtual ~Image() = default;

  bool empty() const { return _data_ref == nullptr; }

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

  virtual ~SprungImage() = default;

  // True when no piece has a texture.
  bool empty() const;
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
