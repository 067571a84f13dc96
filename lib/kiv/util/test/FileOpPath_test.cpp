#include "kiv/util/FileOp.h"

#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefFactory.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using kiv::util::FileOp;
using Parts = std::vector<std::string>;

bool is_dir(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TEST(FileOpPath, SplitPathCutsAtEverySlash) {
  struct Case {
    std::string path;
    Parts parts;
  };
  const Case cases[] = {
      {"", {""}},
      {"a", {"a"}},
      {"/", {"", ""}},
      {"/a/b", {"", "a", "b"}},
      {"a/b/", {"a", "b", ""}},
      {"a//b", {"a", "", "b"}},
      {"a\\b/c", {"a\\b", "c"}}, // a backslash is part of a name
  };
  for (const auto &c : cases) {
    Parts parts{"left over"};
    FileOp::split_path(parts, c.path);
    EXPECT_EQ(parts, c.parts) << c.path;
  }
}

TEST(FileOpPath, SplitPathFnameSplitsOffTheLastComponent) {
  struct Case {
    std::string path;
    std::string dir;
    std::string name;
  };
  const Case cases[] = {
      {"", "", ""},
      {"name", "", "name"},
      {"/name", "/", "name"},
      {"/a/b/name.dat", "/a/b/", "name.dat"},
      {"/a/b/", "/a/b/", ""},
      {"a\\b", "", "a\\b"},
  };
  for (const auto &c : cases) {
    std::string dir = "x";
    std::string name = "y";
    FileOp::split_path_fname(dir, name, c.path);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

TEST(FileOpPath, RemoveTerminalDelimKeepsTheFirstCharacter) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""}, {"/", "/"}, {"//", "/"}, {"a//", "a"}, {"/a/b/", "/a/b"}, {"/a/b", "/a/b"}, {"a\\", "a\\"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FileOp::remove_terminal_delim(c.path), c.expected) << c.path;
  }
}

TEST(CreateDirAndEnter, CreatesEveryMissingFolderAndReturnsTheInnermost) {
  kiv::test::TempDir tmp;
  const auto z = FileOp::create_dir_and_enter(tmp / "x/y/z");
  ASSERT_NE(z.get(), nullptr);
  EXPECT_EQ(z->to_utf8_path(), tmp / "x/y/z");
  EXPECT_TRUE(z->is_directory());
  EXPECT_TRUE(is_dir(tmp / "x/y"));

  // Existing folders are accepted; the path is simplified first.
  const auto again = FileOp::create_dir_and_enter(tmp / "x/./y//z/");
  ASSERT_NE(again.get(), nullptr);
  EXPECT_EQ(*again, *z);
  const auto w = FileOp::create_dir_and_enter(tmp / "x/q/../w");
  ASSERT_NE(w.get(), nullptr);
  EXPECT_EQ(w->to_utf8_path(), tmp / "x/w");
  EXPECT_FALSE(is_dir(tmp / "x/q"));
}

TEST(CreateDirAndEnter, MissingRootIsLoggedAndGivesNull) {
  kiv::test::LogCapture cap;
  // A relative path's root is its first component.
  EXPECT_EQ(FileOp::create_dir_and_enter("kiv-no-such-root-folder/a/b").get(), nullptr);
  EXPECT_TRUE(cap.contains("create_dir_and_enter(): Cannot access root directory \"kiv-no-such-root-folder/\"."));
}

TEST(CreateDirAndEnter, AFileInTheWayRaisesTheFolderError) {
  kiv::test::TempDir tmp;
  std::ofstream(tmp / "f") << "x";
  try {
    FileOp::create_dir_and_enter(tmp / "f/sub");
    FAIL() << "no error raised";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::sys::mkdir(): Not a directory.");
  }
}

} // namespace
