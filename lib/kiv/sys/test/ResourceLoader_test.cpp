#include "kiv/sys/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::sys::test {
namespace {

// What a generated resource source holds.
const std::uint8_t HELP_DATA[] = {'<', 'h', '/', '>'};
const std::uint8_t FONT_DATA[] = {0x00, 0x01, 0xFF};
const ResourceLoader::Entry ENTRY_ARR[] = {
    {"KIV.TEST.HELP.EN.XML", HELP_DATA, sizeof(HELP_DATA)},
    {"KIV.TEST.EMPTY", HELP_DATA, 0},
};
const ResourceLoader::Entry OTHER_ARR[] = {{"KIV.TEST.FONT", FONT_DATA, sizeof(FONT_DATA)}};
const ResourceLoader::Table TABLE(ENTRY_ARR, 2);
const ResourceLoader::Table OTHER_TABLE(OTHER_ARR, 1);

TEST(ResourceLoader, ResourcesAreFoundByNameInAnyLetterCase) {
  ResourceLoader &loader = ResourceLoader::use_instance();
  EXPECT_EQ(&loader, &ResourceLoader::use_instance());
  std::vector<std::uint8_t> data;
  EXPECT_TRUE(loader.load(data, "kiv.test.help.en.xml"));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{'<', 'h', '/', '>'}));
  EXPECT_TRUE(loader.load(data, "Kiv.Test.Font"));
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0x00, 0x01, 0xFF}));
}

TEST(ResourceLoader, MissingOrEmptyResourceGivesFalseAndLeavesTheData) {
  ResourceLoader &loader = ResourceLoader::use_instance();
  std::vector<std::uint8_t> data = {7};
  for (const char *name : {"kiv.test.missing", "kiv.test.empty", "", "kiv.test.help.en"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(loader.load(data, name));
    EXPECT_EQ(data, std::vector<std::uint8_t>{7});
  }
}

TEST(ResourceLoader, TheWalkCoversEveryTableInNameOrder) {
  std::vector<std::string> names;
  for (const ResourceLoader::Entry *entry_ptr : ResourceLoader::use_instance().get_all_entries()) {
    names.emplace_back(entry_ptr->_name_0);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"KIV.TEST.EMPTY", "KIV.TEST.FONT", "KIV.TEST.HELP.EN.XML"}));
}

} // namespace
} // namespace kiv::sys::test
