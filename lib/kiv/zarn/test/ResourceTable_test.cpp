#include "kiv/sys/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

// The test's resource folder holds "Kiv.Test.Resource.A.txt" ("alpha"),
// "kiv.test.resource.b.txt" ("beta") and an empty "kiv.test.resource.empty".

TEST(ResourceTable, FilesAreEmbeddedUnderTheirUpperCaseNames) {
  std::vector<std::string> names;
  for (const auto *entry : kiv::sys::ResourceLoader::use_instance().get_all_entries()) {
    if (std::strncmp(entry->_name_0, "KIV.TEST.RESOURCE.", 18) == 0) {
      names.emplace_back(entry->_name_0);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"KIV.TEST.RESOURCE.A.TXT", "KIV.TEST.RESOURCE.B.TXT",
                                             "KIV.TEST.RESOURCE.EMPTY"}));
}

TEST(ResourceTable, ANameInAnyCaseFindsTheSameEntry) {
  auto &loader = kiv::sys::ResourceLoader::use_instance();
  std::vector<std::uint8_t> data;
  for (const char *name : {"kiv.test.resource.a.txt", "KIV.TEST.RESOURCE.A.TXT", "Kiv.Test.Resource.A.txt"}) {
    data.clear();
    EXPECT_TRUE(loader.load(data, name)) << name;
    EXPECT_EQ(std::string(data.begin(), data.end()), "alpha");
  }
  EXPECT_TRUE(loader.load(data, "kiv.test.resource.B.TXT"));
  EXPECT_EQ(std::string(data.begin(), data.end()), "beta");
  // An empty file is embedded but loads as missing, like any empty resource.
  EXPECT_FALSE(loader.load(data, "kiv.test.resource.empty"));
}

TEST(ResourceTable, TheWalkIsInNameOrder) {
  const auto entries = kiv::sys::ResourceLoader::use_instance().get_all_entries();
  ASSERT_FALSE(entries.empty());
  for (size_t i = 1; i < entries.size(); ++i) {
    EXPECT_LE(std::strcmp(entries[i - 1]->_name_0, entries[i]->_name_0), 0)
        << entries[i - 1]->_name_0 << " before " << entries[i]->_name_0;
  }
}

} // namespace
} // namespace kiv::zarn
