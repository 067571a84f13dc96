#include "sperl/TextFrame.h"

namespace sperl {

void TextFrame::set_text(const char *text_0) {
  // assign keeps the reserved room: no allocation for short texts.
  _text.assign(text_0 != nullptr ? text_0 : "");
  _mapped_valid_flag = false;
}

const std::string &TextFrame::get_mapped_text() const {
  if (!_mapped_valid_flag) {
    _mapped_text.resize(_text.size());
    for (std::size_t i = 0; i < _text.size(); ++i) {
      _mapped_text[i] =
          static_cast<char>(SystemFnc::map_char_for_disp(static_cast<unsigned char>(_text[i])) & 0xFF);
    }
    _mapped_valid_flag = true;
  }
  return _mapped_text;
}

void TextFrame::set_font_color(int red, int green, int blue) {
  set_font_color(static_cast<std::uint32_t>(((red & 255) * 256 + (green & 255)) * 256 + (blue & 255)));
}

} // namespace sperl
