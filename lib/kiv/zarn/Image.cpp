#include "kiv/zarn/Image.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/Bitmap.h"
#include "kiv/zarn/Cropper.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/GraphicContextInterface.h"

#include <cstring>

namespace kiv::zarn {

using kiv::odbg::Debugger;

namespace {

std::array<unsigned int, 3> split(float length, const unsigned int (&ends)[3]) {
  const long long total = length > 0 ? static_cast<long long>(length) : 0;
  const long long middle = total - ends[0] - ends[2];
  return {ends[0], middle > 0 ? static_cast<unsigned int>(middle) : 0u, ends[2]};
}

// Whether the engine's device can hold a texture of the prepared size.
bool fits(const DirectXEngine &engine, const Image &image) {
  const D3DCAPS9 &caps = engine.use_capacities().use_d3d_caps();
  return image._tex_width != 0 && image._tex_height != 0 && image._scanline_width != 0 &&
         image._tex_width <= caps.MaxTextureWidth && image._tex_height <= caps.MaxTextureHeight;
}

} // namespace

kiv::zarw::Quad make_quad(const Image &image) {
  using kiv::zarw::Point;
  return kiv::zarw::Quad(Point(0, 0), Point(image._tex_s, 0), Point(image._tex_s, image._tex_t),
                         Point(0, image._tex_t));
}

Image::Image(const Image &other)
    : _name_0(other._name_0), _width(other._width), _height(other._height), _scanline_width(other._scanline_width),
      _tex_width(other._tex_width), _tex_height(other._tex_height), _tex_s(other._tex_s), _tex_t(other._tex_t),
      _sprung_mode_x(other._sprung_mode_x), _sprung_mode_y(other._sprung_mode_y),
      _software_wrap_repeat_x_flag(other._software_wrap_repeat_x_flag),
      _software_wrap_repeat_y_flag(other._software_wrap_repeat_y_flag), _eng_ptr(other._eng_ptr),
      _filter_mode(other._filter_mode), _data_ref(other._data_ref) {
  retain();
}

Image &Image::operator=(const Image &other) {
  if (other._data_ref != _data_ref) {
    release();
    _data_ref = other._data_ref;
    retain();
  }
  _name_0 = other._name_0;
  _width = other._width;
  _height = other._height;
  _scanline_width = other._scanline_width;
  _tex_width = other._tex_width;
  _tex_height = other._tex_height;
  _tex_s = other._tex_s;
  _tex_t = other._tex_t;
  _sprung_mode_x = other._sprung_mode_x;
  _sprung_mode_y = other._sprung_mode_y;
  _software_wrap_repeat_x_flag = other._software_wrap_repeat_x_flag;
  _software_wrap_repeat_y_flag = other._software_wrap_repeat_y_flag;
  _eng_ptr = other._eng_ptr;
  _filter_mode = other._filter_mode;
  return *this;
}

Image::~Image() { release(); }

Image::Image(GraphicContextInterface &context, const Bitmap &bitmap, SprungMode sprung_mode_x,
             SprungMode sprung_mode_y, FilterMode filter_mode)
    : _sprung_mode_x(sprung_mode_x), _sprung_mode_y(sprung_mode_y), _eng_ptr(&context.use_engine()),
      _filter_mode(filter_mode) {
  if (bitmap.data() == nullptr || bitmap.size() == 0 || bitmap.is_fully_transparent()) {
    KIV_LOG(Debugger::Level_WARNING, "Tried to load a fully transparent image.");
    return;
  }
  DirectXEngine &engine = *_eng_ptr;
  engine.prepare(*this, bitmap.get_width(), bitmap.get_height());
  if (!fits(engine, *this)) {
    KIV_LOG(Debugger::Level_ERROR, "Image::ctor(): A texture of %1% x %2% is beyond the device.", _tex_width,
            _tex_height);
    return;
  }
  auto *buffer = new PixArgbLE[static_cast<size_t>(_scanline_width) * _tex_height]();
  for (unsigned int y = 0; y < _height; ++y) {
    std::memcpy(buffer + static_cast<size_t>(y) * _scanline_width, &bitmap(0, y), static_cast<size_t>(_width) * 4);
  }
  create(engine, buffer, Conf{sprung_mode_x, sprung_mode_y, filter_mode}, true);
}

Image::Image(DirectXEngine &engine, const PixArgbLE *pixels, unsigned int width, unsigned int, unsigned int height,
             SprungMode sprung_mode_x, SprungMode sprung_mode_y, FilterMode filter_mode)
    : _sprung_mode_x(sprung_mode_x), _sprung_mode_y(sprung_mode_y), _eng_ptr(&engine), _filter_mode(filter_mode) {
  engine.prepare(*this, width, height);
  if (pixels == nullptr || !fits(engine, *this)) {
    KIV_LOG(Debugger::Level_ERROR, "Image::ctor(): A texture of %1% x %2% is beyond the device.", _tex_width,
            _tex_height);
    return;
  }
  const size_t n = static_cast<size_t>(_scanline_width) * height;
  auto *buffer = new PixArgbLE[static_cast<size_t>(_scanline_width) * _tex_height]();
  std::memcpy(buffer, pixels, n * 4);
  create(engine, buffer, Conf{sprung_mode_x, sprung_mode_y, filter_mode}, true);
}

void Image::create(DirectXEngine &engine, const PixArgbLE *pixels, const Conf &conf, bool owner) {
  engine.create(*this, pixels, conf, owner);
  _eng_ptr = &engine;
}

unsigned int Image::retain() {
  if (_data_ref == nullptr) {
    return 0;
  }
  return ++_data_ref->_retain_cnt;
}

unsigned int Image::release() {
  if (_data_ref == nullptr) {
    return 0;
  }
  Data *data = _data_ref;
  _data_ref = nullptr;
  if (data->_retain_cnt > 0) {
    --data->_retain_cnt;
  }
  const unsigned int remaining = data->_retain_cnt;
  if (remaining == 0) {
    if (data->_eng_ptr != nullptr) {
      data->_eng_ptr->forget(*data);
    }
    if (data->_buf_owner_flag) {
      delete[] data->_buf_ptr;
    }
    delete data;
  }
  return remaining;
}

SprungImage::SprungImage(GraphicContextInterface &context, const Bitmap &bitmap, const kiv::zarw::Rect &center,
                         SprungMode sprung_mode_x, SprungMode sprung_mode_y, FilterMode filter_mode) {
  const float w_total = static_cast<float>(bitmap.get_width());
  const float h_total = static_cast<float>(bitmap.get_height());
  const float xs[3] = {0, center._origin._x, center._origin._x + center._size._width};
  const float ws[3] = {center._origin._x, center._size._width,
                       w_total - center._origin._x - center._size._width};
  const float ys[3] = {0, center._origin._y, center._origin._y + center._size._height};
  const float hs[3] = {center._origin._y, center._size._height,
                       h_total - center._origin._y - center._size._height};
  const auto to_int = [](float v) {
    return v > 0 ? (v < 1e9f ? static_cast<int>(v) : 1000000000) : 0;
  };
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const int cw = to_int(ws[col]);
      const int chh = to_int(hs[row]);
      if (cw <= 0 || chh <= 0) {
        continue;
      }
      Cropper cropper;
      cropper.set(to_int(xs[col]), to_int(ys[row]), cw, chh);
      Bitmap cell;
      cropper.process(cell, bitmap);
      if (cell.is_fully_transparent()) {
        continue;
      }
      const SprungMode mx = col == 1 ? sprung_mode_x : SprungMode_DISTEND;
      const SprungMode my = row == 1 ? sprung_mode_y : SprungMode_DISTEND;
      (*this)(col, row) = Image(context, cell, mx, my, filter_mode);
    }
  }
  for (int i = 0; i < 3; ++i) {
    _col_width[i] = static_cast<unsigned int>(to_int(ws[i]));
    _row_height[i] = static_cast<unsigned int>(to_int(hs[i]));
  }
  _eng_ptr = &context.use_engine();
}

bool SprungImage::empty() const { return get_width() == 0 && get_height() == 0; }

bool SprungImage::operator==(const SprungImage &other) const {
  for (int i = 0; i < NBR_Position_TOTAL; ++i) {
    if (_col_width[i] != other._col_width[i] || _row_height[i] != other._row_height[i]) {
      return false;
    }
  }
  for (int i = 0; i < NBR_IMAGE; ++i) {
    if (_image_arr[i] != other._image_arr[i]) {
      return false;
    }
  }
  return true;
}

void SprungImage::retain() {
  for (Image &image : _image_arr) {
    image.retain();
  }
}

void SprungImage::release() { release_check_total(); }

unsigned int SprungImage::release_check_total() {
  unsigned int total = 0;
  for (Image &image : _image_arr) {
    total += image.release();
  }
  return total;
}

std::array<unsigned int, 3> SprungImage::get_cols_width(float width) const { return split(width, _col_width); }

std::array<unsigned int, 3> SprungImage::get_rows_height(float height) const { return split(height, _row_height); }

} // namespace kiv::zarn
