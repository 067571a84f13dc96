#include "kiv/zarn/FontTable.h"

#include "kiv/zarn/Font.h"
#include "kiv/zarn/TypescriptMeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <utility>

namespace kiv::zarn {

using kiv::zarw::Rect;

// ---- FontTable ----

bool FontTable::open(FT_FaceRec_ *face, std::uint32_t tag) {
  _face = face;
  _data.clear();
  _pos = 0;
  _saved_pos_arr.clear();
  if (face == nullptr) {
    return false;
  }
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0 || length > 0x7FFFFFFFul) {
    return false;
  }
  _data.resize(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, _data.data(), &length) != 0) {
    _data.clear();
    return false;
  }
  return true;
}

bool FontTable::open(std::vector<std::uint8_t> data) {
  _face = nullptr;
  _data = std::move(data);
  if (_data.size() > 0x7FFFFFFFul) {
    _data.clear();
  }
  _pos = 0;
  _saved_pos_arr.clear();
  return !_data.empty();
}

std::uint8_t FontTable::read_uint8() {
  const std::uint8_t value = is_past_end() ? 0 : _data[static_cast<std::size_t>(_pos)];
  _pos += 1;
  return value;
}

std::uint16_t FontTable::read_uint16() {
  const std::uint16_t hi = read_uint8();
  return static_cast<std::uint16_t>(hi << 8 | read_uint8());
}

std::uint32_t FontTable::read_uint32() {
  const std::uint32_t hi = read_uint16();
  return hi << 16 | read_uint16();
}

void FontTable::restore() {
  if (!_saved_pos_arr.empty()) {
    _pos = _saved_pos_arr.back();
    _saved_pos_arr.pop_back();
  }
}

// ---- FontTableGlyphMetrics ----

FontTableGlyphMetrics::FontTableGlyphMetrics(FT_FaceRec_ *face) : _face(face) {}

FontTableGlyphMetrics::GlyphMetricsMap::iterator FontTableGlyphMetrics::load(std::uint32_t gid) {
  GlyphMetrics metrics;
  if (_face != nullptr && FT_Load_Glyph(_face, gid, FT_LOAD_TARGET_LIGHT) == 0) {
    const FT_GlyphSlot slot = _face->glyph;
    metrics._advance = static_cast<float>(slot->advance.x) / 64.0f;
    metrics._image_bounds =
        Rect(static_cast<float>(slot->metrics.horiBearingX) / 64.0f,
             -static_cast<float>(slot->metrics.horiBearingY) / 64.0f, static_cast<float>(slot->metrics.width) / 64.0f,
             static_cast<float>(slot->metrics.height) / 64.0f);
  } else {
    metrics._image_bounds = Rect::_zero;
  }
  return _glyph_metrics_map.emplace(gid, metrics).first;
}

float FontTableGlyphMetrics::measure(std::uint32_t gid) {
  auto it = _glyph_metrics_map.find(gid);
  if (it == _glyph_metrics_map.end()) {
    it = load(gid);
  }
  return it->second._advance;
}

void FontTableGlyphMetrics::measure(TypescriptMeasure &measure, const std::vector<Glyph> &glyph_arr,
                                    std::size_t begin, std::size_t end) {
  end = std::min(end, glyph_arr.size());
  for (std::size_t i = begin; i < end; ++i) {
    const Glyph &glyph = glyph_arr[i];
    const float advance = this->measure(static_cast<std::uint32_t>(glyph._gid));
    (glyph._separator_categ_class_flag ? measure._padding : measure._width) += advance;
  }
}

void FontTableGlyphMetrics::process_position(TypescriptMeasure &measure, std::vector<Glyph> &glyph_arr,
                                             std::size_t begin, std::size_t end) {
  end = std::min(end, glyph_arr.size());
  // Positions are relative to the range: the pen starts at 0.
  float pen = 0;
  for (std::size_t i = begin; i < end; ++i) {
    Glyph &glyph = glyph_arr[i];
    const auto it = _glyph_metrics_map.find(static_cast<std::uint32_t>(glyph._gid));
    if (it == _glyph_metrics_map.end()) {
      continue;
    }
    const GlyphMetrics &metrics = it->second;
    glyph._x = pen;
    glyph._width = metrics._advance;
    (glyph._separator_categ_class_flag ? measure._padding : measure._width) += metrics._advance;
    const Rect &bounds = metrics._image_bounds;
    const float left = pen + bounds._origin._x;
    const float right = left + bounds._size._width;
    const float top = bounds._origin._y;
    const float bottom = top + bounds._size._height;
    measure._image_left = std::min(measure._image_left, left);
    measure._image_top = std::min(measure._image_top, top);
    measure._image_right = std::max(measure._image_right, right);
    measure._image_bottom = std::max(measure._image_bottom, bottom);
    pen += metrics._advance;
  }
}

// ---- FontTableKern ----

FontTableKern::FontTableKern(FT_FaceRec_ *face, std::uint32_t units_per_em, float size)
    : _units_per_em(units_per_em), _size(size) {
  if (_font_table.open(face, make_tag('k', 'e', 'r', 'n'))) {
    load();
  }
}

FontTableKern::FontTableKern(std::vector<std::uint8_t> data, std::uint32_t units_per_em, float size)
    : _units_per_em(units_per_em), _size(size) {
  if (_font_table.open(std::move(data))) {
    load();
  }
}

void FontTableKern::load() {
  if (_units_per_em == 0) {
    return;
  }
  if (_font_table.read_uint16() != 0) {
    load_kerning_v1();
  } else {
    load_kerning_v0();
  }
}

void FontTableKern::load_kerning_v0() {
  const std::uint32_t nbr_subtables = _font_table.read_uint16();
  for (std::uint32_t i = 0; i < nbr_subtables && !_font_table.is_past_end(); ++i) {
    const std::int32_t start = _font_table.tell();
    _font_table.read_uint16(); // version
    const std::uint32_t length = _font_table.read_uint16();
    const std::uint32_t coverage = _font_table.read_uint16();
    if ((coverage >> 8) == 0) {
      load_pairs();
    } else if (length >= 6) {
      // Other formats are passed over whole.
      _font_table.seek(start + static_cast<std::int32_t>(length));
    } else {
      return;
    }
  }
}

void FontTableKern::load_kerning_v1() {
  _font_table.read_uint16(); // the version's fraction
  const std::uint32_t nbr_subtables = _font_table.read_uint32();
  for (std::uint32_t i = 0; i < nbr_subtables && !_font_table.is_past_end(); ++i) {
    const std::int32_t start = _font_table.tell();
    const std::uint32_t length = _font_table.read_uint32();
    const std::uint32_t coverage = _font_table.read_uint16();
    _font_table.read_uint16(); // tuple index
    // Only horizontal pairs (no flag) of format 0 are read as pairs.
    if (coverage == 0) {
      load_pairs();
    } else if (length >= 8 && length <= 0x7FFFFFFFu - static_cast<std::uint32_t>(start)) {
      _font_table.seek(start + static_cast<std::int32_t>(length));
    } else {
      return;
    }
  }
}

void FontTableKern::load_pairs() {
  const std::uint32_t nbr_pairs = _font_table.read_uint16();
  _font_table.read_uint16(); // search range
  _font_table.read_uint16(); // entry selector
  _font_table.read_uint16(); // range shift
  for (std::uint32_t i = 0; i < nbr_pairs && !_font_table.is_past_end(); ++i) {
    const std::uint32_t left = _font_table.read_uint16();
    const std::uint32_t right = _font_table.read_uint16();
    const auto value = static_cast<std::int16_t>(_font_table.read_uint16());
    _kern_map[left << 16 | right] = _size * (static_cast<float>(value) / static_cast<float>(_units_per_em));
  }
}

const float *FontTableKern::find(std::int32_t left, std::int32_t right) const {
  if (left <= 0 || right <= 0 || left > 65535 || right > 65535) {
    return nullptr;
  }
  const auto it = _kern_map.find(static_cast<std::uint32_t>(left) << 16 | static_cast<std::uint32_t>(right));
  return it == _kern_map.end() ? nullptr : &it->second;
}

float FontTableKern::get_kerning(std::uint32_t left, std::uint32_t right) const {
  const float *value_ptr = find(static_cast<std::int32_t>(std::min<std::uint32_t>(left, 0x10000)),
                                static_cast<std::int32_t>(std::min<std::uint32_t>(right, 0x10000)));
  return value_ptr == nullptr ? 0.0f : *value_ptr;
}

void FontTableKern::measure(TypescriptMeasure &measure, const std::vector<Glyph> &glyph_arr, std::size_t begin,
                            std::size_t end) const {
  end = std::min(end, glyph_arr.size());
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (const float *value_ptr = find(glyph_arr[i - 1]._gid, glyph_arr[i]._gid)) {
      measure._width += *value_ptr;
    }
  }
}

void FontTableKern::process_position(TypescriptMeasure &measure, std::vector<Glyph> &glyph_arr, std::size_t begin,
                                     std::size_t end) const {
  end = std::min(end, glyph_arr.size());
  float sum = 0;
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (const float *value_ptr = find(glyph_arr[i - 1]._gid, glyph_arr[i]._gid)) {
      glyph_arr[i - 1]._width += *value_ptr;
      measure._width += *value_ptr;
      measure._image_right += *value_ptr;
      sum += *value_ptr;
    }
    glyph_arr[i]._x += sum;
  }
}

} // namespace kiv::zarn
