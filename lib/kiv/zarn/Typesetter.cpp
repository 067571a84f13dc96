#include "kiv/zarn/Typesetter.h"

#include "kiv/txt/unicode/CharData.h"
#include "kiv/zarn/Color.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarn/Image.h"
#include "kiv/zarn/TypescriptMeasure.h"
#include "kiv/zarw/geom/Rect.h"

#include <algorithm>

namespace kiv::zarn {

using kiv::txt::unicode::CharData;
using kiv::zarw::Point;
using kiv::zarw::Rect;

namespace {

bool is_separator(std::int32_t cp) {
  const auto categ = CharData::get_categ(cp);
  return categ == kiv::txt::unicode::Categ_Zs || categ == kiv::txt::unicode::Categ_Zl ||
         categ == kiv::txt::unicode::Categ_Zp;
}

} // namespace

Typesetter::Typesetter(const Scripture &scripture) : _scripture(scripture) { preprocess(); }

void Typesetter::preprocess() {
  process_bidi_cmap();
  // Each run is substituted on a copy of its glyphs, so that a removed
  // glyph moves no other run's; the glyph indices of the characters are
  // mended once at the end. Glyphs still lie one per character here: a run's
  // glyphs are its characters'.
  std::vector<Glyph> out_arr;
  out_arr.reserve(_glyph_array.size());
  std::vector<Glyph> run_arr;
  std::vector<std::uint8_t> erased_arr(_char_array.size(), 0);
  for (Run &run : _run_array) {
    const std::size_t start = run._glyph_range._start;
    const std::size_t end = std::min(run._glyph_range._end, _glyph_array.size());
    const std::size_t out_start = out_arr.size();
    const Font *font_ptr = _scripture.get_font(run._scripture_range._start);
    if (run._image_flag || font_ptr == nullptr || start >= end) {
      out_arr.insert(out_arr.end(), _glyph_array.begin() + static_cast<std::ptrdiff_t>(start),
                     _glyph_array.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
      run_arr.assign(_glyph_array.begin() + static_cast<std::ptrdiff_t>(start),
                     _glyph_array.begin() + static_cast<std::ptrdiff_t>(end));
      GlyphRange glyph_range{0, run_arr.size()};
      font_ptr->process_substitution(run_arr, glyph_range);
      std::fill(erased_arr.begin() + static_cast<std::ptrdiff_t>(start),
                erased_arr.begin() + static_cast<std::ptrdiff_t>(end), 1);
      for (const Glyph &glyph : run_arr) {
        erased_arr[glyph._char_index] = 0;
      }
      out_arr.insert(out_arr.end(), run_arr.begin(), run_arr.end());
    }
    run._glyph_range = {out_start, out_arr.size()};
  }
  _glyph_array.swap(out_arr);
  // A character keeps its index less the glyphs removed before it.
  std::uint32_t nbr_erased = 0;
  for (std::size_t c = 0; c < _char_array.size(); ++c) {
    _char_array[c]._glyph_index -= nbr_erased;
    nbr_erased += erased_arr[c];
  }
}

void Typesetter::process_bidi_cmap() {
  const std::uint32_t size = _scripture.size();
  _scripture_pos_to_char_pos_arr.assign(size, 0);
  _char_array.assign(size, Char());
  _glyph_array.assign(size, Glyph());
  for (std::uint32_t o = 0; o < size;) {
    const std::uint32_t t = std::min(std::max(_scripture.get_next_run(o), o + 1), size);
    const Font *font_ptr = _scripture.get_font(o);
    const bool rtl = o < _scripture.get_direction_arr().size() && _scripture.get_direction(o) == 1;
    Run run;
    run._scripture_range = {o, t};
    run._glyph_range = {o, t};
    if (font_ptr != nullptr) {
      run._ascent = font_ptr->get_ascent();
      run._descent = font_ptr->get_descent();
      run._leading = font_ptr->get_leading();
    } else {
      for (std::uint32_t s = o; s < t; ++s) {
        if (const Image *image_ptr = _scripture.get_image(s)) {
          run._ascent = std::max(run._ascent, static_cast<float>(image_ptr->_height));
        }
      }
      run._image_flag = true;
    }
    _run_array.push_back(run);
    const std::uint32_t n = t - o;
    for (std::uint32_t j = 0; j < n; ++j) {
      const std::uint32_t ci = o + j;
      const std::uint32_t s = rtl ? t - 1 - j : o + j;
      const std::int32_t cp = _scripture.get_char(s);
      _char_array[ci] = {cp, ci};
      _scripture_pos_to_char_pos_arr[s] = ci;
      Glyph &glyph = _glyph_array[ci];
      glyph._gid = font_ptr != nullptr ? static_cast<std::int32_t>(font_ptr->get_gid(cp)) : 0;
      glyph._image_flag = font_ptr == nullptr;
      glyph._char_index = ci;
      glyph._scripture_index = s;
      glyph._direction = rtl;
      glyph._separator_categ_class_flag = is_separator(cp);
    }
    for (std::uint32_t w = 0; w < n; ++w) {
      Glyph &glyph = _glyph_array[o + w];
      bool &lead_flag = rtl ? glyph._final_flag : glyph._initial_flag;
      bool &tail_flag = rtl ? glyph._initial_flag : glyph._final_flag;
      if (w == 0 || _glyph_array[o + w - 1]._separator_categ_class_flag) {
        lead_flag = true;
      }
      if (w + 1 == n || _glyph_array[o + w + 1]._separator_categ_class_flag) {
        tail_flag = true;
      }
    }
    o = t;
  }
}

void Typesetter::process_glyph_subtitutions(const Scripture::Range &range, Run & /*run*/) {
  const Font *font_ptr = _scripture.get_font(range._start);
  if (font_ptr == nullptr || range._start >= range._end) {
    return;
  }
  GlyphRange glyph_range = scripture_range_to_glyph_range(range);
  font_ptr->process_substitution(_glyph_array, glyph_range, [this](std::size_t pos, GlyphRange &caller_range) {
    erase_glyph(static_cast<std::uint32_t>(pos), caller_range);
  });
}

void Typesetter::erase_glyph(std::uint32_t index, GlyphRange &range) {
  if (index >= _glyph_array.size()) {
    return;
  }
  const std::uint32_t k = _glyph_array[index]._char_index;
  for (std::size_t c = static_cast<std::size_t>(k) + 1; c < _char_array.size(); ++c) {
    --_char_array[c]._glyph_index;
  }
  for (Run &run : _run_array) {
    if (run._glyph_range._start > index) {
      --run._glyph_range._start;
      --run._glyph_range._end;
    } else if (run._glyph_range._end > index) {
      --run._glyph_range._end;
    }
  }
  _glyph_array.erase(_glyph_array.begin() + index);
  --range._end;
}

std::uint32_t Typesetter::scripture_pos_to_glyph_pos(std::uint32_t pos) const {
  return _char_array[_scripture_pos_to_char_pos_arr[pos]]._glyph_index;
}

GlyphRange Typesetter::scripture_range_to_glyph_range(const Scripture::Range &range) const {
  if (range._start >= range._end) {
    const std::size_t at = range._start < _scripture.size() ? scripture_pos_to_glyph_pos(range._start)
                                                            : _glyph_array.size();
    return {at, at};
  }
  const std::uint32_t a = scripture_pos_to_glyph_pos(range._start);
  const std::uint32_t b = scripture_pos_to_glyph_pos(range._end - 1);
  return {std::min(a, b), std::min<std::size_t>(std::max(a, b) + 1, _glyph_array.size())};
}

std::vector<Typesetter::Run>::const_iterator Typesetter::find_run(std::uint32_t pos) const {
  return std::find_if(_run_array.begin(), _run_array.end(), [pos](const Run &run) {
    return run._scripture_range._start <= pos && pos < run._scripture_range._end;
  });
}

void Typesetter::measure(float &width, float &padding, float &ascent, float &descent,
                         const Scripture::Range &range) const {
  width = 0;
  padding = 0;
  std::uint32_t a = range._start;
  auto run_it = find_run(a);
  while (a < range._end && run_it != _run_array.end()) {
    const std::uint32_t e = std::min(run_it->_scripture_range._end, range._end);
    float piece_width = 0;
    float piece_padding = 0;
    const Font *font_ptr = _scripture.get_font(a);
    if (!run_it->_image_flag && font_ptr != nullptr) {
      ascent = std::max(ascent, font_ptr->get_ascent());
      descent = std::max(descent, font_ptr->get_descent());
      TypescriptMeasure measure;
      const GlyphRange glyph_range = scripture_range_to_glyph_range({a, e});
      font_ptr->measure(measure, _glyph_array, glyph_range._start, glyph_range._end);
      piece_width = measure._width;
      piece_padding = measure._padding;
    } else {
      float image_ascent = 0;
      for (std::uint32_t s = a; s < e; ++s) {
        if (const Image *image_ptr = _scripture.get_image(s)) {
          image_ascent = std::max(image_ascent, static_cast<float>(image_ptr->_height));
          piece_width += static_cast<float>(image_ptr->_width);
        }
      }
      ascent = std::max(ascent, image_ascent);
    }
    width += padding + piece_width;
    padding = piece_padding;
    a = e;
    ++run_it;
  }
}

float Typesetter::suggest_break(std::uint32_t &end, float &height, std::uint32_t start, float width,
                                bool char_flag) const {
  if (_scripture.empty() || start >= _scripture.size()) {
    end = _scripture.empty() ? 0 : start;
    height = 0;
    return 0;
  }
  const auto next = [&](std::uint32_t p) {
    return char_flag ? _scripture.get_next_cluster_boundary(p) : _scripture.get_next_possible_line_break(p);
  };
  const std::uint32_t limit = _scripture.get_next_explicit_break(start);
  float total = 0;
  float result = 0;
  float max_ascent = 0;
  float max_descent = 0;
  std::uint32_t p = start;
  while (p < limit) {
    const std::uint32_t n = std::min(next(p), limit);
    float w = 0;
    float pad = 0;
    float asc = 0;
    float desc = 0;
    measure(w, pad, asc, desc, {p, n});
    if (total + w > width) {
      break;
    }
    result = total + w;
    total = total + w + pad;
    max_ascent = std::max(max_ascent, asc);
    max_descent = std::max(max_descent, desc);
    p = n;
  }
  if (p == start) {
    const std::uint32_t n = std::min(next(p), limit);
    float pad = 0;
    measure(result, pad, max_ascent, max_descent, {p, n});
    p = n;
  }
  end = p;
  height = max_ascent + max_descent;
  return result;
}

float Typesetter::suggest_line_break(std::uint32_t &end, float &height, std::uint32_t start, float width) const {
  return suggest_break(end, height, start, width, false);
}

float Typesetter::suggest_char_break(std::uint32_t &end, float &height, std::uint32_t start, float width) const {
  return suggest_break(end, height, start, width, true);
}

void Typesetter::layout_run(Run &out, const Scripture::Range &piece, const Run &run) {
  out._scripture_range = piece;
  out._glyph_range = scripture_range_to_glyph_range(piece);
  out._ascent = run._ascent;
  out._descent = run._descent;
  out._leading = run._leading;
  out._image_flag = run._image_flag;
  const Font *font_ptr = _scripture.get_font(piece._start);
  if (!run._image_flag && font_ptr != nullptr) {
    // Placing needs the glyphs' metrics cached, which measuring does: a line
    // laid out without a break suggestion first is placed all the same.
    TypescriptMeasure scratch;
    font_ptr->measure(scratch, _glyph_array, out._glyph_range._start, out._glyph_range._end);
    TypescriptMeasure measure;
    font_ptr->process_position(measure, _glyph_array, out._glyph_range._start, out._glyph_range._end);
    out._width = measure._padding + measure._width;
    out._margin_left = measure._image_left;
    out._margin_right = measure._image_right - out._width;
    out._image_top = measure._image_top;
    out._image_bottom = measure._image_bottom;
    return;
  }
  float x = 0;
  for (std::size_t g = out._glyph_range._start; g < out._glyph_range._end; ++g) {
    Glyph &glyph = _glyph_array[g];
    const Image *image_ptr = _scripture.get_image(glyph._scripture_index);
    glyph._x = x;
    glyph._width = image_ptr != nullptr ? static_cast<float>(image_ptr->_width) : 0;
    x += glyph._width;
  }
  out._width = x;
  out._margin_left = 0;
  out._margin_right = 0;
  out._image_top = -out._ascent;
  out._image_bottom = out._descent;
}

const Typesetter::LineInfo *Typesetter::layout_line(const Scripture::Range &range, float /*width*/, bool /*flag*/,
                                                    const LineInfo * /*prev_ptr*/) {
  auto line_aptr = std::make_unique<LineInfo>();
  LineInfo &line = *line_aptr;
  const std::uint32_t b = std::min(range._end, _scripture.size());
  line._scripture_range = {range._start, b};
  for (std::uint32_t p = range._start; p < b;) {
    const std::uint32_t q = std::min(std::max(_scripture.get_next_run(p), p + 1), b);
    const auto run_it = find_run(p);
    if (run_it == _run_array.end()) {
      break;
    }
    auto run_aptr = std::make_unique<Run>();
    layout_run(*run_aptr, {p, q}, *run_it);
    line._ascent = std::max(line._ascent, run_aptr->_ascent);
    line._descent = std::max(line._descent, run_aptr->_descent);
    line._leading = std::max(line._leading, run_aptr->_leading);
    line._image_bottom = std::max(line._image_bottom, run_aptr->_image_bottom);
    line._image_top = std::min(line._image_top, run_aptr->_image_top);
    line._width += run_aptr->_width;
    if (line._run_arr.empty()) {
      line._margin_left = run_aptr->_margin_left;
    }
    line._margin_right = run_aptr->_margin_right;
    line._run_arr.push_back(std::move(run_aptr));
    p = q;
  }
  _line_info_array.push_back(std::move(line_aptr));
  const LineInfo *result_ptr = _line_info_array.back().get();
  const std::uint32_t size = _scripture.size();
  if (b == size && size > 0) {
    const auto prop = CharData::get_line_break_prop(_scripture.get_char(size - 1));
    if (prop >= 28 && prop <= 32) {
      auto empty_aptr = std::make_unique<LineInfo>();
      empty_aptr->_scripture_range = {size, size};
      empty_aptr->_ascent = result_ptr->_ascent;
      empty_aptr->_descent = result_ptr->_descent;
      empty_aptr->_leading = result_ptr->_leading;
      empty_aptr->_direction = result_ptr->_direction;
      empty_aptr->_explicit_line_break_flag = true;
      _line_info_array.push_back(std::move(empty_aptr));
    }
  }
  return result_ptr;
}

void Typesetter::draw(GraphicContextInterface &gc, const Point &pos, const LineInfo &line) const {
  Point pen = pos;
  for (const auto &run_aptr : line._run_arr) {
    draw(gc, pen, *run_aptr);
    pen._x += run_aptr->_width;
  }
}

void Typesetter::draw(GraphicContextInterface &gc, const Point &pos, const Run &run) const {
  const Font *glyphs_font_ptr = nullptr;
  const Font::Glyphs *glyphs_ptr = nullptr;
  const std::size_t end = std::min(run._glyph_range._end, _glyph_array.size());
  for (std::size_t g = run._glyph_range._start; g < end; ++g) {
    const Glyph &glyph = _glyph_array[g];
    const std::uint32_t s = glyph._scripture_index;
    const Font *font_ptr = _scripture.get_font(s);
    const Point at(pos._x + glyph._x, pos._y + glyph._y);
    if (font_ptr == nullptr) {
      if (const Image *image_ptr = _scripture.get_image(s)) {
        gc.draw(*image_ptr, at);
      }
      continue;
    }
    if (font_ptr != glyphs_font_ptr) {
      glyphs_font_ptr = font_ptr;
      glyphs_ptr = &font_ptr->get_glyphs(gc);
    }
    Point offset;
    const Image &mask = glyphs_ptr->get_glyph_mask(offset, static_cast<std::uint32_t>(glyph._gid));
    const Point point(at._x + offset._x, at._y + offset._y);
    const auto style = _scripture.get_char_style(s);
    if (style == Scripture::CharStyle_CARVED || style == Scripture::CharStyle_BORDERED) {
      const Color &second = _scripture.get_second_color(s);
      gc.draw(mask, Point(point._x, point._y + 1), second);
      gc.draw(mask, Point(point._x, point._y - 1), second);
      if (style == Scripture::CharStyle_BORDERED) {
        gc.draw(mask, Point(point._x + 1, point._y), second);
        gc.draw(mask, Point(point._x - 1, point._y), second);
      }
    }
    gc.draw(mask, point, _scripture.get_color(s));
  }
}

const Typesetter::LineInfo *Typesetter::find_line(float &top, std::uint32_t index, float origin_y) const {
  top = origin_y;
  for (std::size_t i = 0; i < _line_info_array.size(); ++i) {
    const LineInfo &line = *_line_info_array[i];
    const auto &range = line._scripture_range;
    if (index >= range._start &&
        (range._start == range._end || i + 1 == _line_info_array.size() || index < range._end)) {
      return &line;
    }
    top += line.get_height();
  }
  return nullptr;
}

bool Typesetter::find_caret_x(float &x, const LineInfo &line, std::uint32_t index) const {
  const auto at_end = [&]() {
    x = 0;
    for (std::size_t i = 0; i + 1 < line._run_arr.size(); ++i) {
      x += line._run_arr[i]->_width;
    }
    if (!line._run_arr.empty()) {
      const Run &last = *line._run_arr.back();
      if (last._glyph_range._end > last._glyph_range._start && last._glyph_range._end <= _glyph_array.size()) {
        const Glyph &glyph = _glyph_array[last._glyph_range._end - 1];
        x += glyph._x + glyph._width;
      }
    }
    return true;
  };
  if (index >= _scripture.size()) {
    return at_end();
  }
  float sum = 0;
  for (const auto &run_aptr : line._run_arr) {
    const auto &range = run_aptr->_scripture_range;
    if (range._start <= index && index < range._end) {
      const std::uint32_t g = scripture_pos_to_glyph_pos(index);
      if (g >= _glyph_array.size()) {
        return at_end();
      }
      x = sum + _glyph_array[g]._x;
      return true;
    }
    sum += run_aptr->_width;
  }
  return false;
}

void Typesetter::get_caret_location(Point &out, std::uint32_t index, const Point &origin) const {
  if (_line_info_array.empty()) {
    out = Point(origin._x, origin._y + _scripture.get_main_state_font().get_ascent());
    return;
  }
  float top = 0;
  const LineInfo *line_ptr = find_line(top, index, origin._y);
  float x = 0;
  if (line_ptr == nullptr || !find_caret_x(x, *line_ptr, index)) {
    return;
  }
  out = Point(origin._x + x, top + line_ptr->_space_before + line_ptr->_ascent);
}

void Typesetter::draw_caret(GraphicContextInterface &gc, std::uint32_t index, const Point &origin,
                            const Color &color) const {
  gc.save_graphic_state();
  gc.set_fill_color(color);
  if (_line_info_array.empty()) {
    const Font &font = _scripture.get_main_state_font();
    gc.fill(Rect(origin._x, origin._y, 1, font.get_ascent() + font.get_descent()));
  } else {
    float top = 0;
    const LineInfo *line_ptr = find_line(top, index, origin._y);
    float x = 0;
    if (line_ptr != nullptr && find_caret_x(x, *line_ptr, index)) {
      gc.fill(Rect(origin._x + x, top, 1, line_ptr->_ascent + line_ptr->_descent));
    }
  }
  gc.restore_graphic_state();
}

void Typesetter::get_selection_location(Point &out, float &width, std::uint32_t index, const Point &origin) const {
  if (index >= _scripture.size()) {
    return;
  }
  float top = 0;
  const LineInfo *line_ptr = find_line(top, index, origin._y);
  if (line_ptr == nullptr) {
    return;
  }
  float sum = 0;
  for (const auto &run_aptr : line_ptr->_run_arr) {
    const auto &range = run_aptr->_scripture_range;
    if (range._start <= index && index < range._end) {
      const std::uint32_t g = scripture_pos_to_glyph_pos(index);
      if (g >= _glyph_array.size()) {
        return;
      }
      out = Point(origin._x + sum + _glyph_array[g]._x, top + line_ptr->_space_before + line_ptr->_ascent);
      width = _glyph_array[g]._width;
      return;
    }
    sum += run_aptr->_width;
  }
}

std::uint32_t Typesetter::location_to_position(const Point &point) const {
  if (_line_info_array.empty()) {
    return 0;
  }
  float y = point._y - (_line_info_array.front()->_space_before + _line_info_array.front()->_ascent);
  for (std::size_t i = 0; i < _line_info_array.size(); ++i) {
    const LineInfo &line = *_line_info_array[i];
    const float below = line._descent + line._leading + line._space_after;
    const bool last_flag = i + 1 == _line_info_array.size();
    if (below >= y || last_flag) {
      return location_to_position(Point(point._x, y), line, last_flag);
    }
    y -= below;
    const LineInfo &next = *_line_info_array[i + 1];
    y -= next._space_before + next._ascent;
  }
  return 0;
}

std::uint32_t Typesetter::location_to_position(const Point &point, const LineInfo &line, bool last_flag) const {
  const std::uint32_t low = line._scripture_range._start;
  const std::uint32_t high =
      last_flag || line._scripture_range._end == low ? line._scripture_range._end : line._scripture_range._end - 1;
  const bool rtl = !line._run_arr.empty() && !line._run_arr.front()->_image_flag &&
                   line._run_arr.front()->_glyph_range._start < _glyph_array.size() &&
                   _glyph_array[line._run_arr.front()->_glyph_range._start]._direction;
  float x = point._x;
  if (x <= 0) {
    return rtl ? high : low;
  }
  for (const auto &run_aptr : line._run_arr) {
    if (run_aptr->_width > x) {
      return std::clamp(location_to_position(Point(x, point._y), *run_aptr), low, high);
    }
    x -= run_aptr->_width;
  }
  return rtl ? low : high;
}

std::uint32_t Typesetter::location_to_position(const Point &point, const Run &run) const {
  float x = point._x;
  const std::size_t end = std::min(run._glyph_range._end, _glyph_array.size());
  for (std::size_t g = run._glyph_range._start; g < end; ++g) {
    const Glyph &glyph = _glyph_array[g];
    if (glyph._width > x) {
      return location_to_position(Point(x, point._y), glyph);
    }
    x -= glyph._width;
  }
  return 0;
}

std::uint32_t Typesetter::location_to_position(const Point &point, const Glyph &glyph) const {
  const bool left_half = point._x < glyph._width / 2;
  return left_half != glyph._direction ? glyph._scripture_index : glyph._scripture_index + 1;
}

} // namespace kiv::zarn
