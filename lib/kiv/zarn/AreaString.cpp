#include "kiv/zarn/AreaString.h"

#include "kiv/zarn/Color.h"
#include "kiv/zarn/GraphicContextInterface.h"

#include <algorithm>

namespace kiv::zarn {

using kiv::zarw::Point;
using kiv::zarw::Rect;
using kiv::zarw::Size;

AreaString::AreaString() : _typesetter_aptr(std::make_unique<Typesetter>(_scripture)) {}

AreaString::AreaString(const Scripture &scripture) {
  begin_edit();
  _scripture = scripture;
  end_edit();
}

void AreaString::set_bounds(const Size &size) {
  const Size bounded(std::max(size._width, 0.0f), std::max(size._height, 0.0f));
  if (bounded._width == _size._width && bounded._height == _size._height) {
    return;
  }
  _size = bounded;
  _typesetter_need_layout_flag = true;
}

void AreaString::enable_auto_height(bool flag) {
  if (flag != _auto_height_flag) {
    _auto_height_flag = flag;
    _typesetter_need_layout_flag = true;
  }
}

void AreaString::end_edit() {
  _scripture.end_edit();
  _typesetter_aptr = std::make_unique<Typesetter>(_scripture);
  _editing_flag = false;
  _typesetter_need_layout_flag = true;
}

void AreaString::update() {
  if (_typesetter_aptr == nullptr || !_typesetter_need_layout_flag) {
    return;
  }
  Typesetter &typesetter = *_typesetter_aptr;
  typesetter.clear_lines();
  float h = 0;
  float y = 0;
  _text_cropped_flag = false;
  _image_bounds = Rect(0, 0, 0, 0);
  std::uint32_t p = 0;
  while (p < _scripture.size()) {
    std::uint32_t e = p;
    float height = 0;
    typesetter.suggest_line_break(e, height, p, _size._width);
    h += height;
    if (!_auto_height_flag && h >= _size._height) {
      _text_cropped_flag = true;
      break;
    }
    const Typesetter::LineInfo &line = *typesetter.layout_line({p, e}, _size._width, false, nullptr);
    const float baseline = y + line._space_before + line._ascent;
    const float left = std::min(_image_bounds._origin._x, line._margin_left);
    const float top = std::min(_image_bounds._origin._y, baseline + line._image_top);
    const float width = std::max(_image_bounds._size._width, line._width + line._margin_right - line._margin_left);
    const float height_now = std::max(_image_bounds._size._height, baseline + line._image_bottom - top);
    _image_bounds = Rect(left, top, width, height_now);
    y = baseline + line._descent + line._leading + line._space_after;
    // A line always advances; this guards a text whose break lies behind.
    p = std::max(e, p + 1);
  }
  if (_auto_height_flag) {
    _size._height = h;
  }
  _typesetter_need_layout_flag = false;
}

float AreaString::get_height() {
  update();
  return _size._height;
}

const Rect &AreaString::get_image_bounds() {
  update();
  return _image_bounds;
}

bool AreaString::draw_text(GraphicContextInterface &gc) {
  update();
  float y = 0;
  for (auto it = _typesetter_aptr->begin_line(); it != _typesetter_aptr->end_line(); ++it) {
    const Typesetter::LineInfo &line = **it;
    y += line._space_before + line._ascent;
    _typesetter_aptr->draw(gc, Point(0, y), line);
    y += line._descent + line._leading + line._space_after;
  }
  return _text_cropped_flag;
}

void AreaString::draw_selection(GraphicContextInterface &gc, std::uint32_t start, std::uint32_t end,
                                const Color &color) {
  gc.save_graphic_state();
  gc.set_fill_color(color);
  if (start != end) {
    if (end < start) {
      std::swap(start, end);
    }
    update();
    float y = 0;
    for (auto it = _typesetter_aptr->begin_line(); it != _typesetter_aptr->end_line(); ++it) {
      const Typesetter::LineInfo &line = **it;
      y += line._space_before + line._ascent;
      const std::uint32_t a = std::max(start, line._scripture_range._start);
      const std::uint32_t b = std::min(end, line._scripture_range._end);
      for (std::uint32_t pos = a; pos < b; pos = _scripture.get_next_cluster_boundary(pos)) {
        Point at;
        float width = 0;
        _typesetter_aptr->get_selection_location(at, width, pos, Point(0, 0));
        gc.fill(Rect(at._x, y - line._ascent, width, line._ascent + line._descent + line._leading));
      }
      y += line._descent + line._leading + line._space_after;
    }
  }
  gc.restore_graphic_state();
}

void AreaString::draw_caret(GraphicContextInterface &gc, std::uint32_t start, std::uint32_t end,
                            const Color &color) {
  update();
  if (start == end && _typesetter_aptr != nullptr) {
    _typesetter_aptr->draw_caret(gc, start, Point(0, 0), color);
  }
}

} // namespace kiv::zarn
