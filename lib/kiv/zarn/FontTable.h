#pragma once

// Readers of a font's own tables: a bounded big-endian cursor over one sfnt
// table, the per-font cache of glyph metrics and the "kern" pairs.

#include "kiv/zarw/geom/Rect.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct FT_FaceRec_;

namespace kiv::zarn {

class Glyph;
class TypescriptMeasure;

// The bytes of one table and a read position. Every count and offset comes
// from the font, so reads outside the bytes yield 0 (the position still
// moves) and is_past_end() tells a reader to stop.
class FontTable {
public:
  FontTable() = default;
  virtual ~FontTable() = default;

  // Loads the table of that big-endian tag; true when it exists and is not
  // empty. The position becomes 0.
  bool open(FT_FaceRec_ *face, std::uint32_t tag);
  // The same on bytes already at hand.
  bool open(std::vector<std::uint8_t> data);

  void seek(std::int32_t pos) { _pos = pos; }
  void seek_relative(std::int32_t delta) { _pos += delta; }
  std::int32_t tell() const { return _pos; }
  std::size_t size() const { return _data.size(); }
  bool is_past_end() const { return _pos < 0 || static_cast<std::size_t>(_pos) >= _data.size(); }

  std::uint8_t read_uint8();
  std::uint16_t read_uint16();
  std::uint32_t read_uint32();

  void save() { _saved_pos_arr.push_back(_pos); }
  void restore();

private:
  FT_FaceRec_ *_face = nullptr;
  std::vector<std::uint8_t> _data;
  std::int32_t _pos = 0;
  std::vector<std::int32_t> _saved_pos_arr;
};

// Advances and ink boxes, loaded once per glyph.
class FontTableGlyphMetrics {
public:
  struct GlyphMetrics {
    float _advance = 0;
    kiv::zarw::Rect _image_bounds;
  };
  using GlyphMetricsMap = std::map<std::uint32_t, GlyphMetrics>;

  explicit FontTableGlyphMetrics(FT_FaceRec_ *face);
  virtual ~FontTableGlyphMetrics() = default;

  float measure(std::uint32_t gid);
  // Adds the advances of [begin, end) to the measure: separators to
  // _padding, others to _width.
  void measure(TypescriptMeasure &measure, const std::vector<Glyph> &glyph_arr, std::size_t begin, std::size_t end);
  // Places the glyphs of [begin, end) from 0 and widens the ink box. Only
  // glyphs measured before are placed.
  void process_position(TypescriptMeasure &measure, std::vector<Glyph> &glyph_arr, std::size_t begin,
                        std::size_t end);

private:
  GlyphMetricsMap::iterator load(std::uint32_t gid);

  FT_FaceRec_ *_face;
  GlyphMetricsMap _glyph_metrics_map;
};

// Kerning pairs of the "kern" table at one size, in pixels.
class FontTableKern {
public:
  using KernMap = std::map<std::uint32_t, float>;

  FontTableKern(FT_FaceRec_ *face, std::uint32_t units_per_em, float size);
  // The table from bytes at hand.
  FontTableKern(std::vector<std::uint8_t> data, std::uint32_t units_per_em, float size);
  virtual ~FontTableKern() = default;

  // Adds the kerning of the range's adjacent pairs to _width.
  void measure(TypescriptMeasure &measure, const std::vector<Glyph> &glyph_arr, std::size_t begin,
               std::size_t end) const;
  // A kerned pair widens (or narrows) its first glyph; every later glyph of
  // the range moves by the kerning so far, so each glyph ends where the
  // next begins.
  void process_position(TypescriptMeasure &measure, std::vector<Glyph> &glyph_arr, std::size_t begin,
                        std::size_t end) const;

  const KernMap &get_kern_map() const { return _kern_map; }
  // The pair's value; 0 when it has none.
  float get_kerning(std::uint32_t left, std::uint32_t right) const;

private:
  void load();
  void load_kerning_v0();
  void load_kerning_v1();
  void load_pairs();
  // The pair's entry, or null: glyph 0 and indices above 65535 never kern.
  const float *find(std::int32_t left, std::int32_t right) const;

  FontTable _font_table;
  std::uint32_t _units_per_em;
  float _size;
  KernMap _kern_map;
};

} // namespace kiv::zarn
