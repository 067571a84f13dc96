#pragma once

// Rich text: code points, each with its font, style, colours and (for an
// inline picture) image, plus the line breaks and directions derived at
// end_edit, and the style given to text inserted next.

#include "kiv/zarn/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::zarn {

class Font;
class Image;

class Scripture {
public:
  enum CharStyle : std::uint32_t {
    CharStyle_NORMAL = 0,
    CharStyle_CARVED = 1,
    CharStyle_BORDERED = 2,
  };

  enum LineBreak : std::int32_t {
    LineBreak_POSSIBLE = 0,
    LineBreak_PROHIBITED = 1,
    LineBreak_EXPLICIT = 2,
  };

  struct Range {
    std::uint32_t _start = 0;
    std::uint32_t _end = 0;
  };

  static constexpr std::int32_t _paragraph_separator = 0x2029;
  static const Color _default_color;

  Scripture() = default;
  virtual ~Scripture() = default;
  Scripture(const Scripture &) = default;
  Scripture &operator=(const Scripture &) = default;

  // The characters and their attributes; derived arrays and state aside.
  bool operator==(const Scripture &other) const;
  bool operator!=(const Scripture &other) const { return !(*this == other); }

  void begin_edit() {}
  // Derives line breaks and directions; read them only after this.
  void end_edit();

  void push_state_font(const Font &font);
  void clear_state_font();
  const Font &get_main_state_font() const;
  void set_state_char_style(CharStyle style) { _cur_char_style = style; }
  CharStyle get_state_char_style() const { return _cur_char_style; }
  void set_state_color(const Color &color) { _cur_color = color; }
  const Color &get_state_color() const { return _cur_color; }
  void set_state_second_color(const Color &color) { _cur_second_color = color; }
  const Color &get_state_second_color() const { return _cur_second_color; }

  void insert(std::uint32_t pos, const std::u32string &str);
  void insert(std::uint32_t pos, std::int32_t cp);
  // UTF-8 up to its first NUL; the first malformed sequence ends it.
  void insert(std::uint32_t pos, const char *utf8_0);
  void insert(std::uint32_t pos, const std::string &utf8) { insert(pos, utf8.c_str()); }
  void insert_paragraph_separator(std::uint32_t pos);
  void insert(std::uint32_t pos, const Image &image);

  void erase(std::uint32_t start, std::uint32_t end);
  void truncate(std::uint32_t pos);
  void clear();

  void set_font(std::uint32_t start, std::uint32_t end, const Font &font);
  void set_char_style(std::uint32_t start, std::uint32_t end, CharStyle style);
  void set_color(std::uint32_t start, std::uint32_t end, const Color &color);
  void set_second_color(std::uint32_t start, std::uint32_t end, const Color &color);

  std::uint32_t size() const { return static_cast<std::uint32_t>(_char_arr.size()); }
  bool empty() const { return _char_arr.empty(); }
  std::int32_t get_char(std::uint32_t pos) const { return _char_arr[pos]; }
  std::uint8_t get_direction(std::uint32_t pos) const { return _direction_arr[pos]; }
  LineBreak get_line_break(std::uint32_t pos) const { return _line_break_arr[pos]; }
  const Font *get_font(std::uint32_t pos) const;
  const Image *get_image(std::uint32_t pos) const;
  CharStyle get_char_style(std::uint32_t pos) const;
  const Color &get_color(std::uint32_t pos) const;
  const Color &get_second_color(std::uint32_t pos) const;
  const std::vector<std::uint8_t> &get_direction_arr() const { return _direction_arr; }
  const std::vector<LineBreak> &get_line_break_arr() const { return _line_break_arr; }

  // Code points the UTF-8 codec refuses are left out.
  std::string get_utf8_str() const;

  std::uint32_t get_next_cluster_boundary(std::uint32_t pos) const;
  std::uint32_t get_previous_cluster_boundary(std::uint32_t pos) const;
  std::uint32_t get_next_font(std::uint32_t pos) const;
  std::uint32_t get_next_direction(std::uint32_t pos) const;
  std::uint32_t get_next_possible_line_break(std::uint32_t pos) const;
  std::uint32_t get_next_explicit_break(std::uint32_t pos) const;
  // A stretch of one font and direction that crosses no explicit break.
  std::uint32_t get_next_run(std::uint32_t pos) const;

  // Moves every font to the calling thread's font of its name and size.
  void convert_fonts();

  // A snapshot holding process-local pointers: read() takes only what
  // write() made in this process. A buffer shorter than its counts is
  // refused (false) and the text is left as it was.
  void write(std::vector<std::uint8_t> &data) const;
  bool read(const std::uint8_t *data_ptr, std::size_t len);

  void print_debug(std::uint32_t pos) const;
  void print_debug() const;

private:
  void update_line_break();
  void update_direction();

  std::vector<std::int32_t> _char_arr;
  std::vector<const Font *> _font_ptr_arr;
  std::vector<std::uint8_t> _char_style_arr;
  std::vector<Color> _color_arr;
  std::vector<Color> _second_color_arr;
  std::vector<const Image *> _image_ptr_arr;
  std::vector<std::uint8_t> _direction_arr;
  std::vector<LineBreak> _line_break_arr;
  std::vector<const Font *> _cur_font_ptr_arr;
  CharStyle _cur_char_style = CharStyle_NORMAL;
  Color _cur_color = Color(1.0f, 0.0f, 0.0f, 0.0f);
  Color _cur_second_color = Color(0.0f, 0.0f, 0.0f, 0.0f);
};

} // namespace kiv::zarn
