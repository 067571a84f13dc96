#include "kiv/zarn/Font.h"

#include "kiv/odbg/Log.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/FTLibrary.h"
#include "kiv/zarn/FontResources.h"
#include "kiv/zarn/FontTable.h"
#include "kiv/zarn/FontTableGlyphSubstitution.h"
#include "kiv/zarn/GraphicContextInterface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kiv::zarn {

using kiv::odbg::Debugger;
using kiv::zarw::Point;
using kiv::zarw::Rect;

namespace {

constexpr FT_Int32 LOAD_FLAGS_METRICS = FT_LOAD_TARGET_LIGHT;
constexpr FT_Int32 LOAD_FLAGS_RENDER = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
// A mask wider or higher than this is left empty: no engine holds it.
constexpr float MAX_MASK_SIDE = 16384.0f;

} // namespace

bool Glyph::has_feature(std::uint32_t tag) const {
  switch (tag) {
  case make_tag('l', 'i', 'g', 'a'):
    return true;
  case make_tag('i', 'n', 'i', 't'):
    return _initial_flag && !_final_flag;
  case make_tag('m', 'e', 'd', 'i'):
    return !_initial_flag && !_final_flag;
  case make_tag('f', 'i', 'n', 'a'):
    return _final_flag && !_initial_flag;
  case make_tag('i', 's', 'o', 'l'):
    return _initial_flag && _final_flag;
  default:
    return false;
  }
}

Font::Glyphs::Glyphs(DirectXEngine &engine, const Font &font) : _parent(font), _engine(engine) {}

Font::Glyphs::~Glyphs() {
  for (auto &entry : _gid_glyph_info_map) {
    entry.second._image.release();
  }
}

const Image &Font::Glyphs::get_glyph_mask(Point &offset, std::uint32_t gid) const {
  auto it = _gid_glyph_info_map.find(gid);
  const GlyphInfo &info =
      it != _gid_glyph_info_map.end() ? it->second : _parent.load_glyph(_gid_glyph_info_map, _engine, gid);
  offset = info._offset;
  return info._image;
}

Font::Font(const std::string &name, float size)
    : _thread_id(kiv::sys::ThreadMgr::get_current_thread_id()), _name(name), _size(size) {
  init();
  _font_table_glyph_metrics_aptr = std::make_unique<FontTableGlyphMetrics>(_face);
  _font_table_kern_aptr = std::make_unique<FontTableKern>(_face, _units_per_em, _size);
  _font_table_gsub_aptr = std::make_unique<FontTableGlyphSubstitution>(_face);
}

Font::~Font() {
  // The tables only point at the face; the masks go with their engines.
  _font_table_gsub_aptr.reset();
  _font_table_kern_aptr.reset();
  _font_table_glyph_metrics_aptr.reset();
  _engine_glyphs_map.clear();
  if (_face != nullptr) {
    FT_Done_Face(_face);
    _face = nullptr;
  }
}

void Font::process_substitution(std::vector<Glyph> &glyph_arr, GlyphRange &range,
                                const std::function<void(std::size_t, GlyphRange &)> &erase_fn) const {
  _font_table_gsub_aptr->process_substitution(glyph_arr, range, erase_fn);
}

float Font::measure(std::uint32_t gid) const { return _font_table_glyph_metrics_aptr->measure(gid); }

void Font::measure(TypescriptMeasure &measure, const std::vector<Glyph> &glyph_arr, std::size_t begin,
                   std::size_t end) const {
  _font_table_glyph_metrics_aptr->measure(measure, glyph_arr, begin, end);
  _font_table_kern_aptr->measure(measure, glyph_arr, begin, end);
}

void Font::process_position(TypescriptMeasure &measure, std::vector<Glyph> &glyph_arr, std::size_t begin,
                            std::size_t end) const {
  _font_table_glyph_metrics_aptr->process_position(measure, glyph_arr, begin, end);
  _font_table_kern_aptr->process_position(measure, glyph_arr, begin, end);
}

void Font::init() {
  FT_Library &library = FTLibrary::use_instance().get();
  const FontResources::Result *result_ptr =
      std::isfinite(_size) && _size > 0 ? FontResources::use_instance().find(_name) : nullptr;
  FT_Face face = nullptr;
  FT_Error err = 1;
  if (result_ptr != nullptr) {
    if (result_ptr->_memory_flag) {
      err = FT_New_Memory_Face(library, result_ptr->_data_ptr, static_cast<FT_Long>(result_ptr->_data_size), 0,
                               &face);
    } else {
      err = FT_New_Face(library, result_ptr->_path.c_str(), 0, &face);
    }
  }
  // 26.6 sizes above this overflow FreeType's fixed point.
  const double char_size = static_cast<double>(_size) * 64.0;
  if (err == 0 && char_size >= 1.0 && char_size < 2147483647.0 &&
      FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(char_size), 72, 72) == 0) {
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  } else {
    if (err == 0) {
      FT_Done_Face(face);
    }
    face = nullptr;
    // The size goes as text: it may be no number at all.
    std::ostringstream size_str;
    size_str << _size;
    KIV_LOG(Debugger::Level_ERROR, "Font::init(): Cannot open font %1% at size %2%.", _name.c_str(),
            size_str.str().c_str());
    return;
  }
  _face = face;
  const FT_Size_Metrics &metrics = face->size->metrics;
  _units_per_em = face->units_per_EM;
  _ascent = static_cast<float>(metrics.ascender) / 64.0f;
  _descent = -static_cast<float>(metrics.descender) / 64.0f;
  _leading = static_cast<float>(metrics.height - metrics.ascender + metrics.descender) / 64.0f;
  if (_units_per_em != 0) {
    _underline_position =
        static_cast<float>(metrics.y_ppem) * static_cast<float>(face->underline_position) / static_cast<float>(_units_per_em);
    _underline_thickness = static_cast<float>(metrics.y_ppem) * static_cast<float>(face->underline_thickness) /
                           static_cast<float>(_units_per_em);
  }
  _strikethrough_position = _ascent * 0.3f;
  _strikethrough_thickness = _underline_thickness;
}

std::uint32_t Font::get_gid(std::int32_t code_point) const {
  if (_face == nullptr || code_point < 0) {
    return 0;
  }
  return FT_Get_Char_Index(_face, static_cast<FT_ULong>(code_point));
}

const Font::Glyphs &Font::get_glyphs(GraphicContextInterface &context) const {
  return get_glyphs(context.use_engine());
}

const Font::Glyphs &Font::get_glyphs(DirectXEngine &engine) const {
  auto &glyphs_aptr = _engine_glyphs_map[&engine];
  if (glyphs_aptr == nullptr) {
    glyphs_aptr = std::make_unique<Glyphs>(engine, *this);
  }
  return *glyphs_aptr;
}

void Font::release(DirectXEngine &engine) const { _engine_glyphs_map.erase(&engine); }

void Font::get_glyph_image_metrics(Rect &rect, std::uint32_t gid) const {
  if (_face == nullptr || FT_Load_Glyph(_face, gid, LOAD_FLAGS_METRICS) != 0) {
    rect = Rect::_zero;
    return;
  }
  get_slot_image_metrics(rect);
}

Font::GlyphInfo &Font::load_glyph(Glyphs::GidGlyphInfoMap &map, DirectXEngine &engine, std::uint32_t gid) const {
  GlyphInfo &info = map[gid];
  // One rendering load gives both the ink box and the bitmap. Glyph 0, and a
  // glyph FreeType does not render, take the box of a plain load and stay
  // transparent.
  const bool rendered_flag = gid != 0 && _face != nullptr && FT_Load_Glyph(_face, gid, LOAD_FLAGS_RENDER) == 0;
  Rect bounds;
  if (rendered_flag) {
    get_slot_image_metrics(bounds);
  } else {
    get_glyph_image_metrics(bounds, gid);
  }
  const float width = bounds._size._width;
  const float height = bounds._size._height;
  if (!(width >= 0 && width < MAX_MASK_SIDE && height >= 0 && height < MAX_MASK_SIDE)) {
    return info;
  }
  Image &image = info._image;
  engine.prepare(image, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
  info._offset = bounds._origin;
  if (image._width == 0 || image._height == 0 || image._scanline_width == 0) {
    return info;
  }
  const std::size_t nbr_pix = static_cast<std::size_t>(image._tex_height) * image._scanline_width;
  auto *buf_ptr = new PixArgbLE[nbr_pix];
  std::fill(buf_ptr, buf_ptr + nbr_pix, PixArgbLE(0, 0, 0, 0));
  if (rendered_flag) {
    draw_slot_bitmap(buf_ptr, image._width, image._scanline_width, image._tex_height,
                     Point(-bounds._origin._x, -bounds._origin._y));
  }
  Image::Conf conf;
  conf._sprung_mode_x = SprungMode_DISTEND;
  conf._sprung_mode_y = SprungMode_DISTEND;
  conf._filter_mode = FilterMode_NEAREST;
  engine.create(image, buf_ptr, conf, true);
  return info;
}

void Font::get_slot_image_metrics(Rect &rect) const {
  const FT_Glyph_Metrics &m = _face->glyph->metrics;
  rect = Rect(static_cast<float>(m.horiBearingX) / 64.0f, -static_cast<float>(m.horiBearingY) / 64.0f,
              static_cast<float>(m.width) / 64.0f, static_cast<float>(m.height) / 64.0f);
}

void Font::draw_slot_bitmap(PixArgbLE *buf_ptr, unsigned int width, unsigned int scanline_width, unsigned int height,
                            const Point &point) const {
  const FT_GlyphSlot slot = _face->glyph;
  const FT_Bitmap &bitmap = slot->bitmap;
  const bool mono_flag = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono_flag && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
    return;
  }
  const int x0 = static_cast<int>(point._x) + slot->bitmap_left;
  const int y0 = static_cast<int>(point._y) - slot->bitmap_top;
  draw_coverage(buf_ptr, width, scanline_width, height, bitmap.buffer, bitmap.pitch, bitmap.width, bitmap.rows,
                mono_flag, x0, y0);
}

void Font::draw_coverage(PixArgbLE *buf_ptr, unsigned int width, unsigned int scanline_width, unsigned int height,
                         const std::uint8_t *bitmap_ptr, int pitch, unsigned int bitmap_width,
                         unsigned int bitmap_rows, bool mono_flag, int x0, int y0) {
  if (buf_ptr == nullptr || bitmap_ptr == nullptr || bitmap_rows == 0 || x0 < 0 || y0 < 0 ||
      static_cast<long long>(x0) + bitmap_width > width || static_cast<long long>(y0) + bitmap_rows > height ||
      width > scanline_width) {
    return;
  }
  const std::size_t abs_pitch = static_cast<std::size_t>(pitch < 0 ? -static_cast<long long>(pitch) : pitch);
  for (unsigned int row = 0; row < bitmap_rows; ++row) {
    // Rows stored upwards start from the last one in memory.
    const std::uint8_t *src_ptr =
        bitmap_ptr + (pitch >= 0 ? row : bitmap_rows - 1 - row) * abs_pitch;
    PixArgbLE *dst_ptr = buf_ptr + (static_cast<std::size_t>(y0) + row) * scanline_width + static_cast<unsigned>(x0);
    for (unsigned int col = 0; col < bitmap_width; ++col) {
      std::uint8_t coverage = 0;
      if (mono_flag) {
        coverage = (src_ptr[col >> 3] & (0x80 >> (col & 7))) != 0 ? 255 : 0;
      } else {
        coverage = src_ptr[col];
      }
      const std::uint8_t value = std::max(dst_ptr[col]._a, coverage);
      dst_ptr[col] = PixArgbLE(value, value, value, value);
    }
  }
}

} // namespace kiv::zarn
