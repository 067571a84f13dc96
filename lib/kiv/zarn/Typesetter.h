#pragma once

// Turns a rich text into positioned glyphs: characters to glyphs (right-to-
// left runs reversed), substitutions, then line by line breaking, layout,
// drawing, carets, selections and hit tests.

#include "kiv/zarn/Font.h"
#include "kiv/zarn/GlyphRange.h"
#include "kiv/zarn/Scripture.h"
#include "kiv/zarw/geom/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kiv::zarn {

class Color;
class GraphicContextInterface;

class Typesetter {
public:
  struct Char {
    std::int32_t _c = 0;
    std::uint32_t _glyph_index = 0;
  };

  struct Run {
    Scripture::Range _scripture_range;
    GlyphRange _glyph_range;
    float _ascent = 0;
    float _descent = 0;
    float _leading = 0;
    float _width = 0;
    bool _image_flag = false;
    float _margin_left = 0;
    float _margin_right = 0;
    float _image_top = 0;
    float _image_bottom = 0;
  };

  struct LineInfo {
    std::vector<std::unique_ptr<Run>> _run_arr;
    float _space_before = 0;
    float _ascent = 0;
    float _descent = 0;
    float _leading = 0;
    float _space_after = 0;
    float _width = 0;
    float _margin_left = 0;
    float _margin_right = 0;
    float _image_top = 0;
    float _image_bottom = 0;
    bool _explicit_line_break_flag = false;
    Scripture::Range _scripture_range;
    bool _direction = false;

    float get_height() const { return _space_before + _ascent + _descent + _leading + _space_after; }
  };
  using LineInfoArray = std::vector<std::unique_ptr<LineInfo>>;

  // The text must have had its end_edit, outlive this and stay unchanged.
  explicit Typesetter(const Scripture &scripture);
  virtual ~Typesetter() = default;
  Typesetter(const Typesetter &) = delete;
  Typesetter &operator=(const Typesetter &) = delete;

  // Where a line from start ends within width: end and height are set, the
  // width without the last segment's trailing padding returned.
  float suggest_line_break(std::uint32_t &end, float &height, std::uint32_t start, float width) const;
  float suggest_char_break(std::uint32_t &end, float &height, std::uint32_t start, float width) const;
  // Appends the range as a line (and an empty line after a trailing hard
  // break); valid until the next call.
  const LineInfo *layout_line(const Scripture::Range &range, float width, bool flag, const LineInfo *prev_ptr);

  LineInfoArray::const_iterator begin_line() const { return _line_info_array.begin(); }
  LineInfoArray::const_iterator end_line() const { return _line_info_array.end(); }
  std::size_t get_nbr_lines() const { return _line_info_array.size(); }
  // Forgets every laid-out line, for a new layout of the same text.
  void clear_lines() { _line_info_array.clear(); }

  void draw(GraphicContextInterface &gc, const kiv::zarw::Point &pos, const LineInfo &line) const;
  void draw(GraphicContextInterface &gc, const kiv::zarw::Point &pos, const Run &run) const;

  void get_caret_location(kiv::zarw::Point &out, std::uint32_t index, const kiv::zarw::Point &origin) const;
  void draw_caret(GraphicContextInterface &gc, std::uint32_t index, const kiv::zarw::Point &origin,
                  const Color &color) const;
  void get_selection_location(kiv::zarw::Point &out, float &width, std::uint32_t index,
                              const kiv::zarw::Point &origin) const;

  std::uint32_t location_to_position(const kiv::zarw::Point &point) const;
  std::uint32_t location_to_position(const kiv::zarw::Point &point, const LineInfo &line, bool last_flag) const;
  std::uint32_t location_to_position(const kiv::zarw::Point &point, const Run &run) const;
  std::uint32_t location_to_position(const kiv::zarw::Point &point, const Glyph &glyph) const;

  Glyph &get_glyph(std::uint32_t index) { return _glyph_array[index]; }
  const Glyph &get_glyph(std::uint32_t index) const { return _glyph_array[index]; }
  std::vector<Glyph>::iterator get_glyph_iterator(std::uint32_t index) { return _glyph_array.begin() + index; }
  std::size_t get_nbr_glyphs() const { return _glyph_array.size(); }
  void erase_glyph(std::uint32_t index, GlyphRange &range);
  void process_glyph_subtitutions(const Scripture::Range &range, Run &run);

  std::uint32_t scripture_pos_to_char_pos(std::uint32_t pos) const { return _scripture_pos_to_char_pos_arr[pos]; }
  std::uint32_t scripture_pos_to_glyph_pos(std::uint32_t pos) const;
  GlyphRange scripture_range_to_glyph_range(const Scripture::Range &range) const;
  // The preprocessed run holding pos, or the end.
  std::vector<Run>::const_iterator find_run(std::uint32_t pos) const;
  // Width and padding of [a, b); ascent and descent are raised only.
  void measure(float &width, float &padding, float &ascent, float &descent, const Scripture::Range &range) const;
  void layout_run(Run &out, const Scripture::Range &piece, const Run &run);
  void justify() {}

private:
  void preprocess();
  void process_bidi_cmap();
  float suggest_break(std::uint32_t &end, float &height, std::uint32_t start, float width, bool char_flag) const;
  // The x of index on the line; false when it is on none of its runs.
  bool find_caret_x(float &x, const LineInfo &line, std::uint32_t index) const;
  // The line of index and its top; null when none.
  const LineInfo *find_line(float &top, std::uint32_t index, float origin_y) const;

  const Scripture &_scripture;
  std::vector<std::uint32_t> _scripture_pos_to_char_pos_arr;
  std::vector<Char> _char_array;
  std::vector<Run> _run_array;
  std::vector<Glyph> _glyph_array;
  LineInfoArray _line_info_array;
};

} // namespace kiv::zarn
