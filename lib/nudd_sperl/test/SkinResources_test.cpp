#include "nudd_sperl/GraphRscMixin.h"

#include "kiv/sys/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> apic(int kind, int bits, int w, int h) {
  const int pixel_bytes = bits == 24 ? 4 : 1;
  std::vector<std::uint8_t> bytes(36 + static_cast<std::size_t>(w) * h * pixel_bytes, 0);
  const std::int32_t header[9] = {-1, 36, kind, bits, w, h, 0, 36, 36};
  std::memcpy(bytes.data(), header, sizeof(header));
  if (kind == 2) {
    // Separator row: two glyphs.
    bytes[36 + static_cast<std::size_t>(w) * (h - 1) + static_cast<std::size_t>(w) - 1] = 255;
  }
  return bytes;
}

const std::vector<std::uint8_t> PIC = apic(0, 24, 3, 2);
const std::vector<std::uint8_t> FONT = apic(2, 0, 4, 3);

// 263 pictures "APIC/KN_001"... in upper case, and one font.
struct Store {
  std::vector<std::string> names;
  std::vector<kiv::sys::ResourceLoader::Entry> entries;
  Store() {
    for (int i = 0; i < 263; ++i) {
      char buf[32];
      std::snprintf(buf, sizeof(buf), "APIC/KN_%03d", i);
      names.emplace_back(buf);
    }
    names.emplace_back("APIC/FONT_1");
    for (std::size_t i = 0; i < names.size(); ++i) {
      const auto &bytes = i + 1 < names.size() ? PIC : FONT;
      entries.push_back({names[i].c_str(), bytes.data(), bytes.size()});
    }
  }
};
const Store STORE;
const kiv::sys::ResourceLoader::Table TABLE(STORE.entries.data(), STORE.entries.size());

std::vector<std::string> lower_names() {
  std::vector<std::string> result;
  for (int i = 0; i < 263; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "kn_%03d", i);
    result.emplace_back(buf);
  }
  return result;
}

TEST(SkinResources, AWholeTableLoadsAndEveryNameFindsItsRow) {
  const auto names = lower_names();
  std::vector<nudd::GraphRscMixinPicRef> table;
  for (const auto &n : names) {
    table.push_back({n.c_str(), -28, -56});
  }
  nudd::GraphRscMixin skin;
  ASSERT_EQ(skin.graph_rsc_load_pic(table.data(), static_cast<int>(table.size())), 0);
  for (int i = 0; i < 263; ++i) {
    EXPECT_EQ(skin.get_pic_index(names[static_cast<std::size_t>(i)]), i);
  }
  const sperl::Picture &pic = skin.get_pic("kn_007");
  EXPECT_TRUE(pic.has_data());
  EXPECT_EQ(pic.get_hot(), sperl::Coord2D(-28, -56));
  EXPECT_EQ(pic.get_data()->get_size(), sperl::Coord2D(3, 2));
}

TEST(SkinResources, AMissingThirdRowFailsAfterLoadingTheFirstTwo) {
  const nudd::GraphRscMixinPicRef table[] = {
      {"kn_100", 1, 2}, {"kn_101", 0, 0}, {"kn_none", 0, 0}, {"kn_102", 0, 0}};
  nudd::GraphRscMixin skin;
  EXPECT_EQ(skin.graph_rsc_load_pic(table, 4), -1);
  EXPECT_TRUE(skin.get_pic(0).has_data());
  EXPECT_EQ(skin.get_pic(0).get_hot(), sperl::Coord2D(1, 2));
  EXPECT_TRUE(skin.get_pic(1).has_data());
  EXPECT_FALSE(skin.get_pic(2).has_data());
  EXPECT_FALSE(skin.get_pic(3).has_data());
  EXPECT_EQ(skin.get_pic_index("kn_none"), -1);
}

TEST(SkinResources, UnknownNamesAndIndicesGiveEmptyPictures) {
  nudd::GraphRscMixin skin;
  EXPECT_EQ(skin.get_pic_index("never loaded"), -1);
  EXPECT_FALSE(skin.get_pic("never loaded").has_data());
  EXPECT_FALSE(skin.get_pic(12).has_data());
  EXPECT_FALSE(skin.get_pic(-1).has_data());
  EXPECT_THROW(skin.get_font(0), std::out_of_range);
}

TEST(SkinResources, FontsLoadByNameAndAMissingOneFails) {
  nudd::GraphRscMixin skin;
  const char *const fonts[] = {"font_1"};
  ASSERT_EQ(skin.graph_rsc_load_font(fonts, 1), 0);
  EXPECT_EQ(skin.get_font(0).use_char_list().size(), 2u);
  const char *const missing[] = {"font_1", "font_9", "font_1"};
  EXPECT_EQ(skin.graph_rsc_load_font(missing, 3), -1);
  EXPECT_EQ(skin.get_font(0).get_text_height(), 2);
  EXPECT_THROW(skin.get_font(1), std::out_of_range);
}

} // namespace
