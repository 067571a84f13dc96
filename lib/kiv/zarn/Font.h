#pragma once

// One face of a built-in font at one size, opened by FreeType on the thread
// that made it and used by that thread only (FontManager keeps one set per
// font thread). It hands the video thread a white, coverage-premultiplied
// mask image of each glyph, rendered once per engine.

#include "kiv/sys/ThreadMgr.h"
#include "kiv/zarn/Image.h"
#include "kiv/zarn/PixArgb.h"
#include "kiv/zarw/geom/Point.h"
#include "kiv/zarw/geom/Rect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace kiv::zarn {

class DirectXEngine;
class FontTableGlyphMetrics;
class FontTableGlyphSubstitution;
class FontTableKern;
class GraphicContextInterface;
class TypescriptMeasure;
struct GlyphRange;

// One glyph of a laid-out run.
class Glyph {
public:
  Glyph() = default;
  virtual ~Glyph() = default;

  // Whether the GSUB feature of this big-endian four-letter tag applies to
  // the glyph at its place in its word.
  bool has_feature(std::uint32_t tag) const;

  std::int32_t _gid = 0;
  std::uint32_t _char_index = 0;
  std::uint32_t _scripture_index = 0xFFFFFFFFu;
  bool _direction = false;
  bool _separator_categ_class_flag = false;
  bool _ligature_flag = false;
  bool _initial_flag = false;
  bool _final_flag = false;
  bool _image_flag = false;
  float _width = 0;
  float _x = 0;
  float _y = 0;
};

// A big-endian four-letter tag.
constexpr std::uint32_t make_tag(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

class Font {
public:
  // One cached mask: its image and where its top-left corner lies from the
  // pen on the baseline (y negative above).
  struct GlyphInfo {
    Image _image;
    kiv::zarw::Point _offset;
  };

  // The masks of one font in one engine, rendered on first request.
  class Glyphs {
  public:
    using GidGlyphInfoMap = std::map<std::uint32_t, GlyphInfo>;

    Glyphs(DirectXEngine &engine, const Font &font);
    virtual ~Glyphs();
    Glyphs(const Glyphs &) = delete;
    Glyphs &operator=(const Glyphs &) = delete;

    const Image &get_glyph_mask(kiv::zarw::Point &offset, std::uint32_t gid) const;
    std::size_t size() const { return _gid_glyph_info_map.size(); }

  private:
    const Font &_parent;
    DirectXEngine &_engine;
    mutable GidGlyphInfoMap _gid_glyph_info_map;
  };

  // Opens the face on the calling thread's FreeType library. A name no
  // resource holds, a face FreeType refuses or a size that is not finite
  // and positive leave the font without a face (every glyph 0, metrics 0)
  // after one error line.
  Font(const std::string &name, float size);
  virtual ~Font();
  Font(const Font &) = delete;
  Font &operator=(const Font &) = delete;

  kiv::sys::ThreadMgr::IdType get_thread_id() const { return _thread_id; }
  const std::string &get_name() const { return _name; }
  float get_size() const { return _size; }
  bool has_face() const { return _face != nullptr; }
  std::uint32_t get_units_per_em() const { return _units_per_em; }
  float get_ascent() const { return _ascent; }
  float get_descent() const { return _descent; }
  float get_leading() const { return _leading; }
  float get_underline_position() const { return _underline_position; }
  float get_underline_thickness() const { return _underline_thickness; }
  float get_strikethrough_position() const { return _strikethrough_position; }
  float get_strikethrough_thickness() const { return _strikethrough_thickness; }

  // A glyph's advance.
  float measure(std::uint32_t gid) const;
  // Advances, then kerning, of the glyphs [begin, end) added to the measure.
  void measure(TypescriptMeasure &measure, const std::vector<Glyph> &glyph_arr, std::size_t begin,
               std::size_t end) const;
  // Places the glyphs [begin, end) from 0, kerned; measure them first.
  void process_position(TypescriptMeasure &measure, std::vector<Glyph> &glyph_arr, std::size_t begin,
                        std::size_t end) const;
  const FontTableKern &get_kern_table() const { return *_font_table_kern_aptr; }
  // Positional forms and ligatures of the range, from the font's GSUB.
  // erase_fn, when given, removes a glyph for the run's owner.
  void process_substitution(std::vector<Glyph> &glyph_arr, GlyphRange &range,
                            const std::function<void(std::size_t, GlyphRange &)> &erase_fn = nullptr) const;

  // 0 when the font has no glyph for the code point (or it is no code point).
  std::uint32_t get_gid(std::int32_t code_point) const;
  // The masks for the engine of the context, made empty on first request.
  const Glyphs &get_glyphs(GraphicContextInterface &context) const;
  const Glyphs &get_glyphs(DirectXEngine &engine) const;
  // Drops the masks made in that engine; they are rendered again on use.
  void release(DirectXEngine &engine) const;
  // How many engines hold masks of this font.
  std::size_t get_nbr_engines() const { return _engine_glyphs_map.size(); }

  // Draws one glyph bitmap's coverage into a mask buffer: every byte of a
  // pixel becomes the larger of its alpha and the coverage. A bitmap that
  // does not lie wholly in the buffer, or has no row, is not drawn.
  // pitch is the byte step from one row down to the next (negative when the
  // rows are stored upwards).
  static void draw_coverage(PixArgbLE *buf_ptr, unsigned int width, unsigned int scanline_width,
                            unsigned int height, const std::uint8_t *bitmap_ptr, int pitch, unsigned int bitmap_width,
                            unsigned int bitmap_rows, bool mono_flag, int x0, int y0);

private:
  using EngineGlyphsMap = std::map<DirectXEngine *, std::unique_ptr<Glyphs>>;

  void init();
  GlyphInfo &load_glyph(Glyphs::GidGlyphInfoMap &map, DirectXEngine &engine, std::uint32_t gid) const;
  void get_glyph_image_metrics(kiv::zarw::Rect &rect, std::uint32_t gid) const;
  // Of the glyph last loaded into the face's slot.
  void get_slot_image_metrics(kiv::zarw::Rect &rect) const;
  void draw_slot_bitmap(PixArgbLE *buf_ptr, unsigned int width, unsigned int scanline_width, unsigned int height,
                        const kiv::zarw::Point &point) const;

  const kiv::sys::ThreadMgr::IdType _thread_id;
  const std::string _name;
  const float _size;
  FT_FaceRec_ *_face = nullptr;
  std::uint32_t _units_per_em = 0;
  float _ascent = 0;
  float _descent = 0;
  float _leading = 0;
  float _underline_position = 0;
  float _underline_thickness = 0;
  float _strikethrough_position = 0;
  float _strikethrough_thickness = 0;
  mutable EngineGlyphsMap _engine_glyphs_map;
  // The metrics cache fills behind the const interface.
  std::unique_ptr<FontTableGlyphMetrics> _font_table_glyph_metrics_aptr;
  std::unique_ptr<FontTableKern> _font_table_kern_aptr;
  std::unique_ptr<FontTableGlyphSubstitution> _font_table_gsub_aptr;
};

} // namespace kiv::zarn
