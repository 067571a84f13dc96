#include "kiv/sys/DirectoryLister.h"

#include "kiv/util/FdPredAlphaCi.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using kiv::sys::DirectoryLister;
using kiv::util::FdPredAlphaCi;
using kiv::util::FileDescriptor;

namespace {

FileDescriptor entry(const std::string &name, bool dir) {
  return FileDescriptor(name, {}, {}, 0, FileDescriptor::make_flags(dir, false, false, false));
}

std::vector<std::string> names(const DirectoryLister::FileList &list) {
  std::vector<std::string> out;
  for (const FileDescriptor &fd : list) {
    out.push_back(fd.get_name());
  }
  return out;
}

} // namespace

TEST(DirectoryLister, ListsEveryEntryAndSortsFilesFirstWithoutCase) {
  kiv::test::TempDir dir;
  std::ofstream(dir / "Zeta") << "z";
  std::filesystem::create_directory(dir / "alpha");
  std::ofstream(dir / "Beta") << "bb";
  std::filesystem::create_directory(dir / "gamma");
  DirectoryLister lister(dir.path());
  EXPECT_EQ(lister.get_pathname(), dir.path());
  ASSERT_EQ(lister.get_nbr_elt(), 4);
  DirectoryLister::FileList list = lister.get_filelist();
  std::sort(list.begin(), list.end(), FdPredAlphaCi());
  EXPECT_EQ(names(list), (std::vector<std::string>{"Beta", "Zeta", "alpha", "gamma"}));
  EXPECT_FALSE(list[0].is_directory());
  EXPECT_EQ(list[0].get_length(), 2);
  EXPECT_TRUE(list[2].is_directory());
  for (int i = 0; i < lister.get_nbr_elt(); ++i) {
    EXPECT_FALSE(lister[i].get_name().empty());
  }
}

TEST(DirectoryLister, AnEmptyFolderListsNothing) {
  kiv::test::TempDir dir;
  DirectoryLister lister(dir.path());
  EXPECT_EQ(lister.get_nbr_elt(), 0);
}

TEST(DirectoryLister, AFileOrAMissingPathThrowsAfterALogLine) {
  kiv::test::TempDir dir;
  std::ofstream(dir / "file.dvpb") << "x";
  for (const std::string &path : {dir / "file.dvpb", dir / "missing", std::string()}) {
    kiv::test::LogCapture log;
    try {
      DirectoryLister lister(path);
      FAIL() << "no exception for " << path;
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(),
                   "kiv::sys::DirectoryListerImpl::collect_files(): Not a valid path or not a directory.");
    }
    EXPECT_TRUE(log.contains("collect_files(): Not a valid path or not a directory: \"" + path + "\"."));
  }
}

TEST(DirectoryListerOrder, FoldsCaseOfUnicodeLettersAndPutsPrefixesFirst) {
  const FdPredAlphaCi less;
  // Equal without regard to case: neither comes first.
  EXPECT_FALSE(less(entry("Preset", false), entry("preset", false)));
  EXPECT_FALSE(less(entry("preset", false), entry("Preset", false)));
  EXPECT_FALSE(less(entry("\xc3\x89mile", false), entry("\xc3\xa9mile", false)));
  EXPECT_TRUE(less(entry("\xc3\x89" "a", false), entry("\xc3\xa9" "b", false)));
  EXPECT_TRUE(less(entry("abc", false), entry("ABCD", false)));
  EXPECT_FALSE(less(entry("ABCD", false), entry("abc", false)));
  // A file before a folder whatever the names.
  EXPECT_TRUE(less(entry("zzz", false), entry("aaa", true)));
  EXPECT_FALSE(less(entry("aaa", true), entry("zzz", false)));
}

TEST(DirectoryListerOrder, AnAssignedDescriptorCopiesEveryField) {
  FileDescriptor a("a.txt", {}, {}, 12, FileDescriptor::make_flags(false, true, true, false));
  FileDescriptor b = entry("b", true);
  b = a;
  EXPECT_EQ(b.get_name(), "a.txt");
  EXPECT_EQ(b.get_length(), 12);
  EXPECT_TRUE(b.is_read_only());
  EXPECT_TRUE(b.is_hidden());
  EXPECT_FALSE(b.is_directory());
}
