#include "kiv/zarn/GraphicContextBase.h"

#include "kiv/odbg/Log.h"

#include <cmath>

namespace kiv::zarn {

using kiv::zarw::Point;
using kiv::zarw::Quad;
using kiv::zarw::Rect;
using kiv::zarw::Size;

GraphicContextBase::GraphicContextBase() { _graphic_state_stack.push(GraphicState()); }

DirectXEngine &GraphicContextBase::use_engine() { return do_use_engine(); }

void GraphicContextBase::set_alpha(float alpha) { _graphic_state_stack.top()._alpha = alpha; }

void GraphicContextBase::concat_alpha(float alpha) { _graphic_state_stack.top()._alpha *= alpha; }

void GraphicContextBase::set_stroke_color(const Color &color) {
  _graphic_state_stack.top()._stroke_color = color;
}

void GraphicContextBase::set_fill_color(const Color &color) {
  _graphic_state_stack.top()._fill_color = color;
}

void GraphicContextBase::set_clear_color(const Color &color) {
  _graphic_state_stack.top()._clear_color = color;
}

void GraphicContextBase::set_blend_mode_normal() {
  _graphic_state_stack.top()._blend_mode = BlendMode_NORMAL;
}
void GraphicContextBase::set_blend_mode_multiply() {
  _graphic_state_stack.top()._blend_mode = BlendMode_MULTIPLY;
}
void GraphicContextBase::set_blend_mode_screen() {
  _graphic_state_stack.top()._blend_mode = BlendMode_SCREEN;
}
void GraphicContextBase::set_blend_mode_replace() {
  _graphic_state_stack.top()._blend_mode = BlendMode_REPLACE;
}
void GraphicContextBase::set_blend_mode_add() { _graphic_state_stack.top()._blend_mode = BlendMode_ADD; }
void GraphicContextBase::set_blend_mode_max() { _graphic_state_stack.top()._blend_mode = BlendMode_MAX; }
void GraphicContextBase::set_blend_mode_min() { _graphic_state_stack.top()._blend_mode = BlendMode_MIN; }

void GraphicContextBase::set_fragment_program(FragmentProgramProc proc) {
  _graphic_state_stack.top()._fragment_program_proc = proc;
}

void GraphicContextBase::set_fragment_local_vars(float v0, float v1, float v2, float v3) {
  float *arr = _graphic_state_stack.top()._fragment_var_arr;
  arr[0] = v0;
  arr[1] = v1;
  arr[2] = v2;
  arr[3] = v3;
}

void GraphicContextBase::clip(const Rect &rect) {
  GraphicState &s = _graphic_state_stack.top();
  Rect t = rect;
  t += s._total_translation;
  s._global_clip_rect &= t;
  s._local_clip_rect = s._global_clip_rect;
  s._local_clip_rect -= s._total_translation;
}

Rect GraphicContextBase::get_clip_bounding_box() const { return _graphic_state_stack.top()._local_clip_rect; }

void GraphicContextBase::concat_translate(float dx, float dy) {
  GraphicState &s = _graphic_state_stack.top();
  s._total_translation += Point(dx, dy);
  s._local_clip_rect = s._global_clip_rect;
  s._local_clip_rect -= s._total_translation;
}

void GraphicContextBase::set_clip_rect(const Rect &rect) {
  GraphicState &s = _graphic_state_stack.top();
  s._total_translation = Point(0, 0);
  s._global_clip_rect = rect;
  s._local_clip_rect = rect;
}

void GraphicContextBase::save_graphic_state() { _graphic_state_stack.push(_graphic_state_stack.top()); }

void GraphicContextBase::restore_graphic_state() {
  if (_graphic_state_stack.size() <= 1) {
    KIV_LOG_ERR("GraphicContextBase::restore_graphic_state(): No saved state; the base state is kept.");
    return;
  }
  _graphic_state_stack.pop();
}

bool GraphicContextBase::is_accepted(const Rect &box) const {
  const GraphicState &s = _graphic_state_stack.top();
  Rect r = box;
  r.integral();
  r &= s._local_clip_rect;
  if (!(r._size._width > 0 && r._size._height > 0)) {
    return false;
  }
  return s._alpha > _min_alpha;
}

Color GraphicContextBase::scaled(const Color &color) const {
  const float alpha = _graphic_state_stack.top()._alpha;
  if (alpha >= _max_alpha) {
    return color;
  }
  Color c = color;
  c._a *= alpha;
  return c;
}

void GraphicContextBase::fill(const Quad &quad) {
  if (quad.is_rect()) {
    Rect r;
    quad.get_rect(r);
    fill(r);
    return;
  }
  Rect box;
  quad.get_bounding_box(box);
  if (!is_accepted(box)) {
    return;
  }
  const Color c = scaled(_graphic_state_stack.top()._fill_color);
  do_update_context(_graphic_state_stack.top());
  do_fill(quad, c);
}

void GraphicContextBase::fill(const Rect &rect) {
  if (!is_accepted(rect)) {
    return;
  }
  const Color c = scaled(_graphic_state_stack.top()._fill_color);
  do_update_context(_graphic_state_stack.top());
  do_fill(rect, c);
}

void GraphicContextBase::fill(const kiv::zarw::Path &path) {
  if (!is_accepted(path.get_integral_bounding_box())) {
    return;
  }
  const Color c = scaled(_graphic_state_stack.top()._fill_color);
  do_update_context(_graphic_state_stack.top());
  do_fill(path, c);
}

void GraphicContextBase::stroke(const kiv::zarw::Path &path) {
  if (!is_accepted(path.get_integral_bounding_box())) {
    return;
  }
  const Color c = scaled(_graphic_state_stack.top()._stroke_color);
  do_update_context(_graphic_state_stack.top());
  do_stroke(path, c);
}

void GraphicContextBase::clear() {
  save_graphic_state();
  set_blend_mode_replace();
  set_fill_color(_graphic_state_stack.top()._clear_color);
  fill(Rect(Point(0, 0), do_get_context_size()));
  restore_graphic_state();
}

void GraphicContextBase::emit(const Image &image, const Quad &dst, const Quad &src, float alpha) {
  do_draw(image, dst, src, alpha);
}

void GraphicContextBase::emit(const Image &image, const Quad &dst, const Quad &src,
                              const Color &color) {
  do_draw(image, dst, src, color);
}

void GraphicContextBase::draw(const Image &image, const Quad &dst, const Quad &src,
                              const Color &color) {
  if (image.empty()) {
    return;
  }
  Rect box;
  dst.get_bounding_box(box);
  if (!is_accepted(box)) {
    return;
  }
  Color c = color;
  c._a *= _graphic_state_stack.top()._alpha;
  do_update_context(_graphic_state_stack.top());
  do_draw(image, dst, src, c);
}

void GraphicContextBase::draw(const Image &image, const Quad &dst, const Quad &src) {
  if (image.empty()) {
    return;
  }
  Rect box;
  dst.get_bounding_box(box);
  if (!is_accepted(box)) {
    return;
  }
  do_update_context(_graphic_state_stack.top());
  do_draw(image, dst, src, _graphic_state_stack.top()._alpha);
}

void GraphicContextBase::draw(const Image &image, const Rect &rect, const Color &color) {
  if (image.empty() || !is_accepted(rect)) {
    return;
  }
  Color c = color;
  c._a *= _graphic_state_stack.top()._alpha;
  draw(_graphic_state_stack.top(), image, rect, c);
}

void GraphicContextBase::draw(const Image &image, const Rect &rect) {
  if (image.empty() || !is_accepted(rect)) {
    return;
  }
  draw(_graphic_state_stack.top(), image, rect, _graphic_state_stack.top()._alpha);
}

void GraphicContextBase::draw(const Image &image, const Point &pos, const Color &color) {
  if (image.empty()) {
    return;
  }
  draw(image, Rect(pos, Size(static_cast<float>(image._width), static_cast<float>(image._height))),
       color);
}

void GraphicContextBase::draw(const Image &image, const Point &pos) {
  if (image.empty()) {
    return;
  }
  draw(image, Rect(pos, Size(static_cast<float>(image._width), static_cast<float>(image._height))));
}

void GraphicContextBase::draw(const SprungImage &image, const Rect &rect, const Color &color) {
  if (!is_accepted(rect)) {
    return;
  }
  Color c = color;
  c._a *= _graphic_state_stack.top()._alpha;
  draw(_graphic_state_stack.top(), image, rect, c);
}

void GraphicContextBase::draw(const SprungImage &image, const Rect &rect) {
  if (!is_accepted(rect)) {
    return;
  }
  draw(_graphic_state_stack.top(), image, rect, _graphic_state_stack.top()._alpha);
}

void GraphicContextBase::read(Bitmap &bitmap) {
  do_update_context(_graphic_state_stack.top());
  do_read(bitmap);
}

template <class T>
void GraphicContextBase::draw(const GraphicState &state, const Image &image, const Rect &rect, T t) {
  if (image._software_wrap_repeat_x_flag || image._software_wrap_repeat_y_flag) {
    draw_software_repeat(state, image, rect, t);
  } else {
    draw_hardware_repeat(state, image, rect, t);
  }
}

template <class T>
void GraphicContextBase::draw_hardware_repeat(const GraphicState &state, const Image &image,
                                              const Rect &rect, T t) {
  const float sx = image._sprung_mode_x == SprungMode_REPEAT && image._width != 0
                       ? rect._size._width / static_cast<float>(image._width)
                       : 1.0f;
  const float sy = image._sprung_mode_y == SprungMode_REPEAT && image._height != 0
                       ? rect._size._height / static_cast<float>(image._height)
                       : 1.0f;
  const Quad src(Rect(0, 0, image._tex_s * sx, image._tex_t * sy));
  do_update_context(state);
  emit(image, Quad(rect), src, t);
}

template <class T>
void GraphicContextBase::draw_software_repeat(const GraphicState &state, const Image &image,
                                              const Rect &rect, T t) {
  do_update_context(state);
  const Quad src = make_quad(image);
  const float w = static_cast<float>(image._width);
  const float h = static_cast<float>(image._height);
  const auto count = [](float length, float step) {
    if (!(step > 0)) {
      return 0LL;
    }
    const float n = std::ceil(length / step);
    return n > 0 ? static_cast<long long>(n) : 0LL;
  };
  const bool repeat_x = image._sprung_mode_x == SprungMode_REPEAT;
  const bool repeat_y = image._sprung_mode_y == SprungMode_REPEAT;
  const float x0 = rect._origin._x;
  const float y0 = rect._origin._y;
  if (!repeat_x && !repeat_y) {
    emit(image, Quad(rect), src, t);
  } else if (!repeat_x) {
    const long long n = count(rect._size._height, h);
    for (long long i = 0; i < n; ++i) {
      emit(image, Quad(Rect(x0, y0 + i * h, rect._size._width, h)), src, t);
    }
  } else if (!repeat_y) {
    const long long n = count(rect._size._width, w);
    for (long long i = 0; i < n; ++i) {
      emit(image, Quad(Rect(x0 + i * w, y0, w, rect._size._height)), src, t);
    }
  } else {
    const long long rows = count(rect._size._height, h);
    const long long cols = count(rect._size._width, w);
    for (long long j = 0; j < rows; ++j) {
      for (long long i = 0; i < cols; ++i) {
        emit(image, Quad(Rect(x0 + i * w, y0 + j * h, w, h)), src, t);
      }
    }
  }
}

template <class T>
void GraphicContextBase::draw(const GraphicState &state, const SprungImage &image, const Rect &rect,
                              T t) {
  const auto cols = image.get_cols_width(rect._size._width);
  const auto rows = image.get_rows_height(rect._size._height);
  do_update_context(state);
  float xs[3];
  float ys[3];
  xs[0] = rect._origin._x;
  xs[1] = xs[0] + static_cast<float>(cols[0]);
  xs[2] = xs[1] + static_cast<float>(cols[1]);
  ys[0] = rect._origin._y;
  ys[1] = ys[0] + static_cast<float>(rows[0]);
  ys[2] = ys[1] + static_cast<float>(rows[1]);
  const auto cell = [&](int col, int row) {
    return Rect(xs[col], ys[row], static_cast<float>(cols[col]), static_cast<float>(rows[row]));
  };
  const auto direct = [&](int col, int row) {
    const Image &piece = image(col, row);
    if (!piece.empty()) {
      emit(piece, Quad(cell(col, row)), make_quad(piece), t);
    }
  };
  const auto repeated = [&](int col, int row) {
    const Image &piece = image(col, row);
    if (!piece.empty()) {
      draw(state, piece, cell(col, row), t);
    }
  };
  for (int row : {0, 2}) {
    direct(0, row);
    if (cols[1] != 0) {
      repeated(1, row);
    }
    direct(2, row);
    if (row == 0 && rows[1] != 0) {
      repeated(0, 1);
      if (cols[1] != 0) {
        repeated(1, 1);
      }
      repeated(2, 1);
    }
  }
}

} // namespace kiv::zarn
