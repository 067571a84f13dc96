#include "kiv/sys/ResourceLoader.h"
#include "kiv/zarn/Font.h"
#include "kiv/zarn/FontResources.h"
#include "kiv/zarn/test/FontRig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

std::vector<std::uint8_t> renamed(const std::vector<std::uint8_t> &font, const std::string &ps_name,
                                  size_t padding = 0) {
  if (font.empty()) {
    return {};
  }
  auto out = test::replace_table(font, make_tag('n', 'a', 'm', 'e'), test::make_name_table(ps_name));
  out.resize(out.size() + padding, 0);
  return out;
}

// Resources of this test, made before any font opens: crafted copies of the
// shipped font under names of their own.
struct TestFonts {
  TestFonts() {
    const auto font = test::read_font_file();
    _byte_list = {renamed(font, "KivTestFive"),
                  renamed(font, "KivTestSix"),
                  renamed(font, "KivTestFont"),
                  renamed(font, "KivTestLower"),
                  std::vector<std::uint8_t>(4096, 0x5A),
                  renamed(font, "KivTestDup", 4),
                  renamed(font, "KivTestDup", 8)};
    const char *name_arr[] = {"A.TTF",        "AB.TTF",       "A.FONT",      "KIVTEST.ttf",
                              "KIVTEST1.TTF", "KIVTEST2.TTF", "KIVTEST3.TTF"};
    for (size_t i = 0; i < _byte_list.size(); ++i) {
      _entry_list.push_back({name_arr[i], _byte_list[i].data(), _byte_list[i].size()});
    }
  }
  std::vector<std::vector<std::uint8_t>> _byte_list;
  std::vector<kiv::sys::ResourceLoader::Entry> _entry_list;
};

const TestFonts test_fonts;
const kiv::sys::ResourceLoader::Table test_font_table(test_fonts._entry_list.data(), test_fonts._entry_list.size());

TEST(ZarnFontResources, OnlyUpperCaseFontSuffixesOfSixCharactersOrMoreAreExamined) {
  test::FontThreads threads;
  const auto &resources = FontResources::use_instance();
  EXPECT_EQ(nullptr, resources.find("KivTestFive"));
  EXPECT_EQ(nullptr, resources.find("KivTestLower"));
  const auto *six_ptr = resources.find("KivTestSix");
  ASSERT_NE(nullptr, six_ptr);
  EXPECT_EQ(test_fonts._byte_list[1].data(), six_ptr->_data_ptr);
  const auto *font_ptr = resources.find("KivTestFont");
  ASSERT_NE(nullptr, font_ptr);
  EXPECT_EQ(test_fonts._byte_list[2].data(), font_ptr->_data_ptr);
  EXPECT_EQ(test_fonts._byte_list[2].size(), font_ptr->_data_size);
}

TEST(ZarnFontResources, AResourceThatIsNoFontIsSkippedAndTheWalkGoesOn) {
  test::FontThreads threads;
  const auto &resources = FontResources::use_instance();
  for (const auto &entry : resources.get_name_result_map()) {
    EXPECT_NE(test_fonts._byte_list[4].data(), entry.second._data_ptr) << entry.first;
  }
  // The resources after it were examined.
  EXPECT_NE(nullptr, resources.find("KivTestDup"));
}

TEST(ZarnFontResources, OfTwoResourcesWithOnePostScriptNameTheLaterWins) {
  test::FontThreads threads;
  const auto *dup_ptr = FontResources::use_instance().find("KivTestDup");
  ASSERT_NE(nullptr, dup_ptr);
  EXPECT_EQ(test_fonts._byte_list[6].data(), dup_ptr->_data_ptr);
  EXPECT_EQ(test_fonts._byte_list[6].size(), dup_ptr->_data_size);
}

TEST(ZarnFontResources, TheProgramFontAnswersItsNameWithTheResourceBytesInPlace) {
  test::FontThreads threads;
  const kiv::sys::ResourceLoader::Entry *entry_ptr = nullptr;
  for (const auto *entry : kiv::sys::ResourceLoader::use_instance().get_all_entries()) {
    if (std::string(entry->_name_0) == "ARIALUNICODE.TTF") {
      entry_ptr = entry;
    }
  }
  ASSERT_NE(nullptr, entry_ptr);
  const auto &result = FontResources::use_instance().get("ArialUnicodeMS");
  EXPECT_TRUE(result._memory_flag);
  EXPECT_TRUE(result._path.empty());
  EXPECT_EQ(entry_ptr->_size, result._data_size);
  EXPECT_EQ(entry_ptr->_data_ptr, result._data_ptr);
  // The same record under the stand-in's own name.
  EXPECT_EQ(&result, FontResources::use_instance().find("DejaVuSans"));
}

TEST(ZarnFontResources, AnUnknownNameHasNoRecord) {
  test::FontThreads threads;
  const auto &resources = FontResources::use_instance();
  EXPECT_EQ(nullptr, resources.find("NoSuchFont"));
  EXPECT_THROW(resources.get("NoSuchFont"), std::out_of_range);
}

} // namespace
} // namespace kiv::zarn
