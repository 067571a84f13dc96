#include "kiv/sys/FileOp.h"

#include "kiv/sys/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using kiv::sys::FileOp;

void write_text(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool exists(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int count_entries(const std::string &dir) {
  int n = 0;
  DIR *d = ::opendir(dir.c_str());
  while (const dirent *e = ::readdir(d)) {
    const std::string name = e->d_name;
    n += name != "." && name != "..";
  }
  ::closedir(d);
  return n;
}

TEST(FileOpRename, ReplacesAnExistingFile) {
  kiv::test::TempDir tmp;
  write_text(tmp / "src", "new");
  write_text(tmp / "dst", "old content");
  EXPECT_EQ(FileOp::renamoverase_file((tmp / "src").c_str(), (tmp / "dst").c_str()), 0);
  EXPECT_EQ(kiv::test::read_file(tmp / "dst"), "new");
  EXPECT_FALSE(exists(tmp / "src"));
  // And renames onto a free name.
  EXPECT_EQ(FileOp::renamoverase_file((tmp / "dst").c_str(), (tmp / "other").c_str()), 0);
  EXPECT_EQ(kiv::test::read_file(tmp / "other"), "new");
}

TEST(FileOpRename, FailureIsLoggedAndGivesCannotOpenFile) {
  kiv::test::TempDir tmp;
  kiv::test::LogCapture cap;
  EXPECT_EQ(FileOp::renamoverase_file((tmp / "missing").c_str(), (tmp / "dst").c_str()),
            kiv::sys::Err_CANNOT_OPEN_FILE);
  EXPECT_TRUE(cap.contains("renamoverase_file(): Failed to move or rename \"" + (tmp / "missing") + "\" to \"" +
                           (tmp / "dst") + "\". Returned Windows error code 0x"));
  EXPECT_FALSE(exists(tmp / "dst"));
}

TEST(FileOpRename, PathThatIsNotUtf8GivesItsTextCode) {
  kiv::test::TempDir tmp;
  write_text(tmp / "src", "x");
  kiv::test::LogCapture cap;
  EXPECT_LT(FileOp::renamoverase_file((tmp / "src").c_str(), (tmp / "d\xFF").c_str()), 0);
  EXPECT_LT(FileOp::renamoverase_file((tmp / "s\xC3").c_str(), (tmp / "dst").c_str()), 0);
  EXPECT_TRUE(exists(tmp / "src"));
  EXPECT_EQ(count_entries(tmp.path()), 1);
}

TEST(FileOpRename, CopyOverKeepsModeAndTimeAndLeavesNoTemporaryFile) {
  kiv::test::TempDir tmp;
  write_text(tmp / "src", std::string(200000, 'x'));
  write_text(tmp / "dst", "old");
  ASSERT_EQ(::chmod((tmp / "src").c_str(), 0640), 0);
  const struct timespec times[2] = {{1000000000, 0}, {1200000000, 500}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / "src").c_str(), times, 0), 0);

  EXPECT_EQ(kiv::sys::detail::copy_file_over((tmp / "src").c_str(), (tmp / "dst").c_str()), 0);
  EXPECT_EQ(kiv::test::read_file(tmp / "dst"), std::string(200000, 'x'));
  struct stat st {};
  ASSERT_EQ(::stat((tmp / "dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(count_entries(tmp.path()), 2);

  // A folder is not copied, and nothing is left behind.
  ASSERT_EQ(::mkdir((tmp / "dir").c_str(), 0777), 0);
  EXPECT_EQ(kiv::sys::detail::copy_file_over((tmp / "dir").c_str(), (tmp / "dst").c_str()), EISDIR);
  EXPECT_EQ(kiv::sys::detail::copy_file_over((tmp / "src").c_str(), (tmp / "no/such/dir").c_str()), ENOENT);
  EXPECT_EQ(count_entries(tmp.path()), 3);
}

TEST(FileOpRename, MovesAcrossFileSystems) {
  kiv::test::TempDir tmp;
  struct stat tmp_st {};
  struct stat shm_st {};
  if (::stat("/dev/shm", &shm_st) != 0 || ::stat(tmp.path().c_str(), &tmp_st) != 0 ||
      shm_st.st_dev == tmp_st.st_dev) {
    GTEST_SKIP() << "no second file system at hand";
  }
  char shm_tmpl[] = "/dev/shm/kiv-test-XXXXXX";
  ASSERT_NE(::mkdtemp(shm_tmpl), nullptr);
  const std::string src = std::string(shm_tmpl) + "/src";
  write_text(src, "across");
  write_text(tmp / "dst", "old");
  EXPECT_EQ(FileOp::renamoverase_file(src.c_str(), (tmp / "dst").c_str()), 0);
  EXPECT_EQ(kiv::test::read_file(tmp / "dst"), "across");
  EXPECT_FALSE(exists(src));
  EXPECT_EQ(count_entries(tmp.path()), 1);
  ::rmdir(shm_tmpl);
}

} // namespace
