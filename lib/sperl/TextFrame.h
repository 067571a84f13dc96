#pragma once

#include "sperl/Coord2D.h"

#include <cstdint>
#include <string>

namespace sperl {

// The display code of a character; the identity here.
class SystemFnc {
public:
  static int map_char_for_disp(int code) { return code; }
};

// A line of text with its box, justification and colour, printed by a font.
class TextFrame {
public:
  enum Justification {
    Justification_LEFT = 0,
    Justification_CENTER,
    Justification_RIGHT
  };

  TextFrame() {
    _text.reserve(128);
    _mapped_text.reserve(128);
  }

  // Marks the mapped text for rebuilding.
  void set_text(const char *text_0);
  const std::string &get_text() const { return _text; }
  // One byte per character, the glyph index; rebuilt after set_text only.
  const std::string &get_mapped_text() const;
  void set_size(const Coord2D &size) { _size = size; }
  const Coord2D &get_size() const { return _size; }
  void set_justification(Justification justification) { _justification = justification; }
  Justification get_justification() const { return _justification; }
  // 0x00RRGGBB.
  void set_font_color(std::uint32_t color) { _font_color = color & 0xFFFFFFu; }
  void set_font_color(int red, int green, int blue);
  std::uint32_t get_font_color() const { return _font_color; }

private:
  Coord2D _size;
  Justification _justification = Justification_LEFT;
  std::uint32_t _font_color = 0x808080;
  std::string _text;
  mutable std::string _mapped_text;
  mutable bool _mapped_valid_flag = false;
};

} // namespace sperl
