#include "kiv/zarn/BitmapContext.h"

#include "kiv/odbg/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv::zarn {

using kiv::zarw::Point;
using kiv::zarw::Rect;

namespace {

// A float channel as a byte, truncated; out-of-range and NaN values are held
// within the byte.
int to_byte(float v) {
  if (!(v > 0.0f)) {
    return 0;
  }
  return v >= 1.0f ? 255 : static_cast<int>(v * 255.0f);
}

} // namespace

BitmapContext::BitmapContext(Bitmap &dst) : _dst(dst) {
  GraphicState state;
  const Rect whole(0, 0, static_cast<float>(dst.get_width()), static_cast<float>(dst.get_height()));
  state._local_clip_rect = whole;
  state._global_clip_rect = whole;
  _graphic_state_stack.push(state);
}

void BitmapContext::set_alpha(float alpha) { _graphic_state_stack.top()._alpha = alpha; }
void BitmapContext::set_fill_color(const Color &color) { _graphic_state_stack.top()._fill_color = color; }
void BitmapContext::set_clear_color(const Color &color) { _graphic_state_stack.top()._clear_color = color; }
void BitmapContext::set_blend_mode_normal() { _graphic_state_stack.top()._blend_mode = BlendMode_NORMAL; }
void BitmapContext::set_blend_mode_multiply() { _graphic_state_stack.top()._blend_mode = BlendMode_MULTIPLY; }
void BitmapContext::set_blend_mode_screen() { _graphic_state_stack.top()._blend_mode = BlendMode_SCREEN; }
void BitmapContext::set_blend_mode_replace() { _graphic_state_stack.top()._blend_mode = BlendMode_REPLACE; }
void BitmapContext::set_blend_mode_add() { _graphic_state_stack.top()._blend_mode = BlendMode_ADD; }
void BitmapContext::set_blend_mode_max() { _graphic_state_stack.top()._blend_mode = BlendMode_MAX; }
void BitmapContext::set_blend_mode_min() { _graphic_state_stack.top()._blend_mode = BlendMode_MIN; }

void BitmapContext::clip(const Rect &rect) {
  GraphicState &s = _graphic_state_stack.top();
  s._global_clip_rect &= rect;
  s._local_clip_rect = s._global_clip_rect;
}

void BitmapContext::save_graphic_state() { _graphic_state_stack.push(_graphic_state_stack.top()); }

void BitmapContext::restore_graphic_state() {
  if (_graphic_state_stack.size() <= 1) {
    KIV_LOG_ERR("BitmapContext::restore_graphic_state(): No saved state; the base state is kept.");
    return;
  }
  _graphic_state_stack.pop();
}

void BitmapContext::fill(const Rect &rect) {
  const GraphicState &s = _graphic_state_stack.top();
  Rect r = rect;
  r.integral();
  r &= s._local_clip_rect;
  if (!(r._size._width > 0 && r._size._height > 0) || !(s._alpha > _min_alpha)) {
    return;
  }
  Color color = s._fill_color;
  if (s._alpha < _max_alpha) {
    color._a *= s._alpha;
  }
  do_update_context(s);
  do_fill(static_cast<unsigned int>(r._origin._x), static_cast<unsigned int>(r._origin._y),
          static_cast<unsigned int>(r._size._width), static_cast<unsigned int>(r._size._height), color);
}

void BitmapContext::clear() {
  save_graphic_state();
  GraphicState &s = _graphic_state_stack.top();
  s._blend_mode = BlendMode_REPLACE;
  s._fill_color = s._clear_color;
  fill(Rect(0, 0, static_cast<float>(_dst.get_width()), static_cast<float>(_dst.get_height())));
  restore_graphic_state();
}

void BitmapContext::draw(const Bitmap &src, const Point &pos) {
  const GraphicState &s = _graphic_state_stack.top();
  const Point q(std::floor(pos._x), std::floor(pos._y));
  Rect r(pos, kiv::zarw::Size(static_cast<float>(src.get_width()), static_cast<float>(src.get_height())));
  r &= s._local_clip_rect;
  if (!(r._size._width > 0 && r._size._height > 0) || !(s._alpha > _min_alpha) || src.data() == nullptr) {
    return;
  }
  do_update_context(s);
  const auto x = static_cast<unsigned int>(r._origin._x);
  const auto y = static_cast<unsigned int>(r._origin._y);
  do_draw(x, y, static_cast<unsigned int>(r._size._width), static_cast<unsigned int>(r._size._height), src,
          static_cast<unsigned int>(static_cast<long long>(x) - static_cast<long long>(q._x)),
          static_cast<unsigned int>(static_cast<long long>(y) - static_cast<long long>(q._y)));
}

void BitmapContext::do_update_context(const GraphicState &state) {
  switch (state._blend_mode) {
  case BlendMode_NORMAL:
    _cur_blend_equation = BlendEquation_ADD;
    _cur_blend_func = BlendFunc_ONE_ONE_MINUS_SRC_ALPHA;
    break;
  case BlendMode_MULTIPLY:
    _cur_blend_equation = BlendEquation_ADD;
    _cur_blend_func = BlendFunc_DST_COLOR_ONE_MINUS_SRC_ALPHA;
    break;
  case BlendMode_SCREEN:
    _cur_blend_equation = BlendEquation_ADD;
    _cur_blend_func = BlendFunc_ONE_MINUS_DST_COLOR_ONE;
    break;
  case BlendMode_REPLACE:
    _cur_blend_equation = BlendEquation_ADD;
    _cur_blend_func = BlendFunc_ONE_ZERO;
    break;
  case BlendMode_ADD:
    _cur_blend_equation = BlendEquation_ADD;
    _cur_blend_func = BlendFunc_ONE_ONE;
    break;
  case BlendMode_MAX:
    _cur_blend_equation = BlendEquation_MAX;
    break;
  case BlendMode_MIN:
    _cur_blend_equation = BlendEquation_MIN;
    break;
  }
}

void BitmapContext::do_fill(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                            const Color &color) {
  if (_dst.data() == nullptr) {
    return;
  }
  // The clip lies within the bitmap; the bounds are held to it all the same.
  const unsigned int x1 = std::min(x + width, _dst.get_width());
  const unsigned int y1 = std::min(y + height, _dst.get_height());
  if (x >= x1 || y >= y1) {
    return;
  }
  const PixArgbLE value(to_byte(color._a), to_byte(color._r), to_byte(color._g), to_byte(color._b));
  const bool plain = _cur_blend_equation == BlendEquation_ADD &&
                     (_cur_blend_func == BlendFunc_ONE_ZERO ||
                      (_cur_blend_func == BlendFunc_ONE_ONE_MINUS_SRC_ALPHA && color._a == 1.0f));
  for (unsigned int row = y; row < y1; ++row) {
    PixArgbLE *p = &_dst(0, row);
    if (plain) {
      std::fill(p + x, p + x1, value);
    } else {
      for (unsigned int col = x; col < x1; ++col) {
        p[col] = blend(p[col], value);
      }
    }
  }
}

void BitmapContext::do_draw(unsigned int x, unsigned int y, unsigned int width, unsigned int height,
                            const Bitmap &src, unsigned int src_x, unsigned int src_y) {
  if (_dst.data() == nullptr || src_x >= src.get_width() || src_y >= src.get_height()) {
    return;
  }
  width = std::min({width, _dst.get_width() - std::min(x, _dst.get_width()), src.get_width() - src_x});
  height = std::min({height, _dst.get_height() - std::min(y, _dst.get_height()), src.get_height() - src_y});
  const bool copy = _cur_blend_equation == BlendEquation_ADD && _cur_blend_func == BlendFunc_ONE_ZERO;
  for (unsigned int j = 0; j < height; ++j) {
    PixArgbLE *d = &_dst(x, y + j);
    const PixArgbLE *s = &src(src_x, src_y + j);
    if (copy) {
      std::memcpy(static_cast<void *>(d), s, size_t(width) * sizeof(PixArgbLE));
    } else {
      for (unsigned int i = 0; i < width; ++i) {
        d[i] = blend(d[i], s[i]);
      }
    }
  }
}

PixArgbLE BitmapContext::blend(const PixArgbLE &d, const PixArgbLE &s) const {
  const int da[4] = {d._a, d._r, d._g, d._b};
  const int sa[4] = {s._a, s._r, s._g, s._b};
  int out[4] = {0, 0, 0, 0};
  for (int c = 0; c < 4; ++c) {
    int src_term = 0;
    int dst_term = 0;
    switch (_cur_blend_func) {
    case BlendFunc_ONE_ONE_MINUS_SRC_ALPHA:
      src_term = sa[c];
      dst_term = da[c] * (255 - s._a) >> 8;
      break;
    case BlendFunc_DST_COLOR_ONE_MINUS_SRC_ALPHA:
      src_term = sa[c] * da[c] >> 8;
      dst_term = da[c] * (255 - s._a) >> 8;
      break;
    case BlendFunc_ONE_MINUS_DST_COLOR_ONE:
      src_term = (255 - da[c]) * sa[c] >> 8;
      dst_term = da[c];
      break;
    case BlendFunc_ONE_ZERO:
      src_term = sa[c];
      dst_term = 0;
      break;
    case BlendFunc_ONE_ONE:
      src_term = sa[c];
      dst_term = da[c];
      break;
    }
    switch (_cur_blend_equation) {
    case BlendEquation_ADD:
      out[c] = std::min(src_term + dst_term, 255);
      break;
    case BlendEquation_MAX:
      out[c] = std::max(src_term, dst_term);
      break;
    case BlendEquation_MIN:
      out[c] = std::min(src_term, dst_term);
      break;
    }
  }
  return PixArgbLE(out[0], out[1], out[2], out[3]);
}

} // namespace kiv::zarn
