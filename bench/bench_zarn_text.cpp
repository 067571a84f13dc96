// Interface text beside its peer in the same run:
// - measuring 10,000 glyphs through a font's metrics cache next to
//   FT_Load_Glyph of the same glyphs (target: at least 10x faster);
// - the first mask of 64 glyphs next to FreeType's own render of them
//   (target: within 2x);
// - building a typesetter over 10,000 characters and laying out its lines,
//   with the glyph substitution share run alone (no peer).
// Every run checks its output.

#include "kiv/zarn/Direct3d.h"
#include "kiv/zarn/DirectXEngine.h"
#include "kiv/zarn/FTLibrary.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontManager.h"
#include "kiv/zarn/FontResources.h"
#include "kiv/zarn/GlyphRange.h"
#include "kiv/zarn/Scripture.h"
#include "kiv/zarn/Typesetter.h"
#include "kiv/zarn/render/Presenter.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <string>
#include <vector>

namespace {

using kiv::zarn::Font;
using kiv::zarn::FontManager;

// The benchmark's thread is the user-input font thread.
const Font &use_font() {
  static const Font &font = [] () -> const Font & {
    FontManager::use_instance().register_user_input_thread();
    kiv::zarn::FTLibrary::use_instance().register_user_input_thread();
    return FontManager::use_instance().get_font("ArialUnicodeMS", 14);
  }();
  return font;
}

std::vector<std::uint32_t> make_gids(const Font &font, size_t count) {
  std::vector<std::uint32_t> gid_arr;
  for (size_t i = 0; gid_arr.size() < count; ++i) {
    const auto gid = font.get_gid(static_cast<std::int32_t>(0x21 + i % 0x5E));
    if (gid != 0) {
      gid_arr.push_back(gid);
    }
  }
  return gid_arr;
}

void GlyphMeasure_MetricsCache(benchmark::State &state) {
  const Font &font = use_font();
  const auto gid_arr = make_gids(font, 10000);
  float sum = 0;
  for (auto gid : gid_arr) {
    sum += font.measure(gid);
  }
  for (auto _ : state) {
    float total = 0;
    for (auto gid : gid_arr) {
      total += font.measure(gid);
    }
    benchmark::DoNotOptimize(total);
    if (total != sum) {
      state.SkipWithError("cached advances changed");
      return;
    }
  }
  if (!(sum > 0)) {
    state.SkipWithError("no advance measured");
  }
}
BENCHMARK(GlyphMeasure_MetricsCache);

struct RawFace {
  RawFace() {
    use_font();
    const auto &record = kiv::zarn::FontResources::use_instance().get("ArialUnicodeMS");
    FT_New_Memory_Face(kiv::zarn::FTLibrary::use_instance().get(), record._data_ptr,
                       static_cast<FT_Long>(record._data_size), 0, &_face);
    if (_face != nullptr) {
      FT_Set_Char_Size(_face, 0, 14 * 64, 72, 72);
    }
  }
  ~RawFace() {
    if (_face != nullptr) {
      FT_Done_Face(_face);
    }
  }
  FT_Face _face = nullptr;
};

void GlyphMeasure_FTLoadGlyph(benchmark::State &state) {
  RawFace raw;
  const auto gid_arr = make_gids(use_font(), 10000);
  if (raw._face == nullptr) {
    state.SkipWithError("no face");
    return;
  }
  float expected = 0;
  for (auto gid : gid_arr) {
    expected += use_font().measure(gid);
  }
  for (auto _ : state) {
    float total = 0;
    for (auto gid : gid_arr) {
      FT_Load_Glyph(raw._face, gid, FT_LOAD_TARGET_LIGHT);
      total += static_cast<float>(raw._face->glyph->advance.x) / 64.0f;
    }
    benchmark::DoNotOptimize(total);
    if (std::fabs(total - expected) > 0.5f) {
      state.SkipWithError("advances differ from the cache");
      return;
    }
  }
}
BENCHMARK(GlyphMeasure_FTLoadGlyph);

void GlyphMask_FirstMask(benchmark::State &state) {
  const Font &font = use_font();
  const auto gid_arr = make_gids(font, 64);
  kiv::zarn::Direct3d::use_instance().create();
  {
    kiv::zarn::MemoryPresenter window(16, 16);
    kiv::zarn::DirectXEngine engine(window);
    for (auto _ : state) {
      font.release(engine);
      const auto &glyphs = font.get_glyphs(engine);
      for (auto gid : gid_arr) {
        kiv::zarw::Point offset;
        benchmark::DoNotOptimize(&glyphs.get_glyph_mask(offset, gid));
      }
      if (glyphs.size() != gid_arr.size()) {
        state.SkipWithError("masks missing");
        break;
      }
    }
    font.release(engine);
  }
  kiv::zarn::Direct3d::use_instance().release();
}
BENCHMARK(GlyphMask_FirstMask);

void GlyphMask_FTRender(benchmark::State &state) {
  RawFace raw;
  const auto gid_arr = make_gids(use_font(), 64);
  for (auto _ : state) {
    unsigned long ink = 0;
    for (auto gid : gid_arr) {
      FT_Load_Glyph(raw._face, gid, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
      ink += raw._face->glyph->bitmap.rows;
    }
    benchmark::DoNotOptimize(ink);
    if (ink == 0) {
      state.SkipWithError("nothing rendered");
      return;
    }
  }
}
BENCHMARK(GlyphMask_FTRender);

kiv::zarn::Scripture make_long_text() {
  kiv::zarn::Scripture text;
  text.push_state_font(use_font());
  std::string str;
  while (str.size() < 10000) {
    str += "office affine fifty ";
  }
  str.resize(10000);
  text.insert(0, str);
  text.end_edit();
  return text;
}

void Typesetter_BuildAndLayout10000(benchmark::State &state) {
  const kiv::zarn::Scripture text = make_long_text();
  for (auto _ : state) {
    kiv::zarn::Typesetter typesetter(text);
    std::uint32_t p = 0;
    while (p < text.size()) {
      std::uint32_t end = p;
      float height = 0;
      typesetter.suggest_line_break(end, height, p, 400);
      typesetter.layout_line({p, end}, 400, false, nullptr);
      p = end;
    }
    if (typesetter.get_nbr_lines() < 10) {
      state.SkipWithError("too few lines");
      return;
    }
  }
}
BENCHMARK(Typesetter_BuildAndLayout10000);

void Typesetter_SubstitutionShare10000(benchmark::State &state) {
  const Font &font = use_font();
  std::vector<kiv::zarn::Glyph> source;
  const std::string str = [] {
    std::string s;
    while (s.size() < 10000) {
      s += "office affine fifty ";
    }
    s.resize(10000);
    return s;
  }();
  for (char c : str) {
    kiv::zarn::Glyph glyph;
    glyph._gid = static_cast<std::int32_t>(font.get_gid(c));
    glyph._separator_categ_class_flag = c == ' ';
    source.push_back(glyph);
  }
  for (auto _ : state) {
    std::vector<kiv::zarn::Glyph> glyph_arr = source;
    kiv::zarn::GlyphRange range{0, glyph_arr.size()};
    font.process_substitution(glyph_arr, range);
    if (range._end != glyph_arr.size()) {
      state.SkipWithError("range and glyphs disagree");
      return;
    }
  }
}
BENCHMARK(Typesetter_SubstitutionShare10000);

} // namespace
