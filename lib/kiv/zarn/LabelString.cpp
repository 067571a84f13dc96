#include "kiv/zarn/LabelString.h"

#include "kiv/txt/utf8/Codec8.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/GraphicContextInterface.h"

namespace kiv::zarn {

using kiv::zarw::Point;
using kiv::zarw::Rect;

LabelString::LabelString() : _typesetter_aptr(std::make_unique<Typesetter>(_scripture)) {}

LabelString::LabelString(const Scripture &scripture) {
  begin_edit();
  _scripture = scripture;
  end_edit();
}

LabelString::LabelString(const Font &font, const std::u32string &text, const Color &color) {
  init(font, text, color);
}

LabelString::LabelString(const Font &font, const std::string &utf8, const Color &color) {
  std::u32string text;
  to_ustr(text, utf8);
  init(font, text, color);
}

LabelString::LabelString(const std::string &font_name, float size, const std::u32string &text, const Color &color) {
  init(FontManager::use_instance().get_font(font_name, size), text, color);
}

LabelString::LabelString(const std::string &font_name, float size, const std::string &utf8, const Color &color) {
  std::u32string text;
  to_ustr(text, utf8);
  init(FontManager::use_instance().get_font(font_name, size), text, color);
}

void LabelString::init(const Font &font, const std::u32string &text, const Color &color) {
  begin_edit();
  _scripture.push_state_font(font);
  _scripture.set_state_color(color);
  _scripture.insert(0, text);
  end_edit();
}

void LabelString::to_ustr(std::u32string &out, const std::string &utf8) {
  out.clear();
  const char *cur_0 = utf8.c_str();
  while (*cur_0 != '\0') {
    long cp = 0;
    int len = 0;
    if (kiv::txt::utf8::Codec8::decode_char(cp, cur_0, len) != 0 || len <= 0) {
      break;
    }
    out.push_back(static_cast<char32_t>(cp));
    cur_0 += len;
  }
}

void LabelString::end_edit() {
  _scripture.end_edit();
  _typesetter_aptr = std::make_unique<Typesetter>(_scripture);
  _editing_flag = false;
  _typesetter_need_layout_flag = true;
}

void LabelString::update() {
  if (_typesetter_aptr == nullptr || !_typesetter_need_layout_flag || _scripture.empty()) {
    return;
  }
  Typesetter &typesetter = *_typesetter_aptr;
  typesetter.clear_lines();
  std::uint32_t e = 0;
  float height = 0;
  typesetter.suggest_line_break(e, height, 0, 1000000.0f);
  const Typesetter::LineInfo &line = *typesetter.layout_line({0, e}, 1000000.0f, false, nullptr);
  _typographic_bounds = Rect(0, -line._ascent, line._width, line._ascent + line._descent);
  _image_bounds = Rect(line._margin_left, line._image_top, line._margin_right + line._width - line._margin_left,
                       line._image_bottom - line._image_top);
  _typesetter_need_layout_flag = false;
}

const Rect &LabelString::get_typographic_bounds() {
  update();
  return _typographic_bounds;
}

const Rect &LabelString::get_image_bounds() {
  update();
  return _image_bounds;
}

void LabelString::draw(GraphicContextInterface &gc) {
  update();
  float y = 0;
  for (auto it = _typesetter_aptr->begin_line(); it != _typesetter_aptr->end_line(); ++it) {
    const Typesetter::LineInfo &line = **it;
    _typesetter_aptr->draw(gc, Point(0, y), line);
    y += line._descent + line._leading + line._space_after + line._space_before + line._ascent;
  }
}

} // namespace kiv::zarn
