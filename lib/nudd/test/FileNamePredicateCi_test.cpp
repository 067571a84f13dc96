#include "nudd/FileNamePredicateCi.h"

#include "kiv/sys/DirectoryLister.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

TEST(DirectoryListerScan, IndexesSortIntoFilesFirstThenNamesWithoutCase) {
  kiv::test::TempDir dir;
  std::ofstream(dir / "Zeta") << "z";
  std::filesystem::create_directory(dir / "alpha");
  std::ofstream(dir / "Beta") << "b";
  std::filesystem::create_directory(dir / "gamma");
  kiv::sys::DirectoryLister lister(dir.path());
  std::vector<int> order(static_cast<std::size_t>(lister.get_nbr_elt()));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), nudd::FileNamePredicateCi(lister.get_filelist()));
  std::vector<std::string> names;
  for (int i : order) {
    names.push_back(lister[i].get_name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Zeta", "alpha", "gamma"}));
}
