#include "kiv/sys/File.h"
#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileUtil.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using kiv::sys::File;
using kiv::sys::FileRef;
using kiv::sys::FileRefFactory;
using kiv::test::LogCapture;
using kiv::test::ScopedEnv;
using kiv::test::TempDir;

void make_file(const std::string &path, const std::string &content = "") {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

void make_dir(const std::string &path) { ASSERT_EQ(0, ::mkdir(path.c_str(), 0755)) << path; }

std::string runtime_error_text(const std::function<void()> &fnc) {
  try {
    fnc();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

// Changes the working folder for its lifetime.
class ScopedCwd {
public:
  explicit ScopedCwd(const std::string &path) {
    char buf[4096];
    _old = ::getcwd(buf, sizeof(buf)) != nullptr ? buf : "/";
    EXPECT_EQ(0, ::chdir(path.c_str()));
  }
  ~ScopedCwd() { (void)::chdir(_old.c_str()); }

private:
  std::string _old;
};

TEST(FileRefFactory, EmptyPathIsLoggedAndGivesNull) {
  LogCapture cap;
  EXPECT_EQ(nullptr, FileRefFactory::from_utf8_path("").get());
  EXPECT_TRUE(cap.contains("from_utf8_path(): empty path."));
}

TEST(FileRefFactory, MissingPathGivesNullWithoutLog) {
  TempDir tmp;
  LogCapture cap;
  EXPECT_EQ(nullptr, FileRefFactory::from_utf8_path(tmp / "nothing").get());
  EXPECT_EQ(nullptr, FileRefFactory::from_utf8_path(tmp / "nothing/deeper/").get());
  EXPECT_TRUE(cap.lines().empty());
}

TEST(FileRefFactory, TrailingDelimitersDoNotChangeTheReference) {
  TempDir tmp;
  make_dir(tmp / "dir");
  const auto plain = FileRefFactory::from_utf8_path(tmp / "dir");
  ASSERT_NE(nullptr, plain.get());
  for (const std::string &variant : {tmp / "dir/", tmp / "dir///", tmp.path() + "//dir"}) {
    const auto ref = FileRefFactory::from_utf8_path(variant);
    ASSERT_NE(nullptr, ref.get()) << variant;
    EXPECT_TRUE(*ref == *plain) << variant;
    EXPECT_FALSE(*ref != *plain) << variant;
    EXPECT_EQ(tmp / "dir", ref->to_utf8_path()) << variant;
  }
  EXPECT_TRUE(plain->is_directory());
  EXPECT_EQ("dir", plain->get_name());
  EXPECT_EQ(0, plain->get_info().get_length());
}

TEST(FileRefFactory, RootIsTheBareDrive) {
  for (const char *path : {"/", "///", "/..", "/tmp/.."}) {
    const auto ref = FileRefFactory::from_utf8_path(path);
    ASSERT_NE(nullptr, ref.get()) << path;
    EXPECT_EQ("/", ref->to_utf8_path()) << path;
    EXPECT_EQ("/", ref->get_name()) << path;
    EXPECT_TRUE(ref->is_directory()) << path;
    EXPECT_FALSE(ref->is_hidden()) << path;
  }
}

TEST(FileRefFactory, RelativePathIsResolvedAgainstTheWorkingFolder) {
  TempDir tmp;
  make_dir(tmp / "a");
  make_dir(tmp / "a/b");
  make_file(tmp / "a/f.txt", "x");
  ScopedCwd cwd(tmp.path());
  struct Case {
    const char *path;
    std::string expected;
  } cases[] = {
      {"a", tmp / "a"},          {"./a/b/", tmp / "a/b"}, {"a/b/../f.txt", tmp / "a/f.txt"},
      {"a/./b/./..", tmp / "a"}, {".", tmp.path()},
  };
  for (const Case &c : cases) {
    const auto ref = FileRefFactory::from_utf8_path(c.path);
    ASSERT_NE(nullptr, ref.get()) << c.path;
    EXPECT_EQ(c.expected, ref->to_utf8_path()) << c.path;
  }
}

TEST(FileRefFactory, DotDotIsFoldedLexicallyWithoutFollowingLinks) {
  TempDir tmp;
  make_dir(tmp / "real");
  make_dir(tmp / "real/sub");
  make_dir(tmp / "other");
  ASSERT_EQ(0, ::symlink((tmp / "real/sub").c_str(), (tmp / "other/link").c_str()));
  // The kernel would climb from the link's target to "real"; the reference
  // names the folder that holds the link.
  const auto ref = FileRefFactory::from_utf8_path(tmp / "other/link/..");
  ASSERT_NE(nullptr, ref.get());
  EXPECT_EQ(tmp / "other", ref->to_utf8_path());
}

TEST(FileRefFactory, BackslashIsAPlainCharacter) {
  TempDir tmp;
  make_file(tmp / "a\\b", "x");
  const auto ref = FileRefFactory::from_utf8_path(tmp / "a\\b");
  ASSERT_NE(nullptr, ref.get());
  EXPECT_EQ("a\\b", ref->get_name());
  EXPECT_EQ(nullptr, FileRefFactory::from_utf8_path(tmp / "a/b").get());
}

TEST(FileRefFactory, PathsOfBadBytesThrowOrGiveNull) {
  TempDir tmp;
  {
    LogCapture cap;
    const std::string bad = tmp / "\xC3\x28";
    EXPECT_EQ("kiv::sys::File::exist(): Invalid UTF-8 path.",
              runtime_error_text([&] { FileRefFactory::from_utf8_path(bad); }));
    EXPECT_TRUE(cap.contains("exist(): invalid UTF-8 path."));
  }
  make_file(tmp / "f", "x");
  // A zero byte cannot be part of a name; the part before it must not be taken.
  EXPECT_EQ(nullptr, FileRefFactory::from_utf8_path(tmp / std::string("f\0g", 3)).get());
}

TEST(FileRef, ToUtf8PathThrowsOnceTheFileIsDeleted) {
  TempDir tmp;
  make_file(tmp / "f.txt", "abc");
  const auto ref = FileRefFactory::from_utf8_path(tmp / "f.txt");
  ASSERT_NE(nullptr, ref.get());
  ASSERT_EQ(0, ::unlink((tmp / "f.txt").c_str()));
  LogCapture cap;
  EXPECT_EQ("kiv::sys::FileRefImpl::update_info(): Inexistent path.", runtime_error_text([&] { ref->to_utf8_path(); }));
  EXPECT_TRUE(cap.contains("update_info(): Inexistent path \"" + (tmp / "f.txt") + "\". Error 0x00000002"));
  EXPECT_EQ("kiv::sys::FileRefImpl::update_info(): Inexistent path.", runtime_error_text([&] { ref->update_info(); }));
  // The record of the last refresh stays readable.
  EXPECT_EQ("f.txt", ref->get_name());
  EXPECT_EQ(3, ref->get_info().get_length());
}

TEST(FileRef, UpdateInfoReadsTheNewState) {
  TempDir tmp;
  make_file(tmp / "f.txt", "abc");
  const auto ref = FileRefFactory::from_utf8_path(tmp / "f.txt");
  ASSERT_NE(nullptr, ref.get());
  make_file(tmp / "f.txt", "abcdefg");
  EXPECT_EQ(3, ref->get_info().get_length());
  ref->update_info();
  EXPECT_EQ(7, ref->get_info().get_length());
}

TEST(FileRef, SparseFileBeyondFourGibibytesReportsItsLength) {
  TempDir tmp;
  const std::int64_t len = (std::int64_t(1) << 32) + 1;
  {
    File f;
    ASSERT_EQ(0, f.open((tmp / "big.bin").c_str(), File::Flags_WRITE | File::Flags_CREATE));
    ASSERT_EQ(0, f.set_length(len));
  }
  const auto ref = FileRefFactory::from_utf8_path(tmp / "big.bin");
  ASSERT_NE(nullptr, ref.get());
  EXPECT_EQ(len, ref->get_info().get_length());
  EXPECT_FALSE(ref->is_directory());
}

TEST(FileRef, InformationRecordHoldsNameDatesAndFlags) {
  TempDir tmp;
  make_file(tmp / ".hidden", "12345");
  make_file(tmp / "shown", "");
  const auto hidden = FileRefFactory::from_utf8_path(tmp / ".hidden");
  const auto shown = FileRefFactory::from_utf8_path(tmp / "shown");
  ASSERT_NE(nullptr, hidden.get());
  ASSERT_NE(nullptr, shown.get());
  EXPECT_TRUE(hidden->is_hidden());
  EXPECT_FALSE(shown->is_hidden());
  EXPECT_EQ(".hidden", hidden->get_name());
  EXPECT_EQ(5, hidden->get_info().get_length());
  EXPECT_FALSE(hidden->get_info().is_system());
  EXPECT_FALSE(shown->is_read_only());

  // A modification time of 2001-09-09 01:46:40.5 UTC.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 500'000'000}};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, (tmp / "shown").c_str(), times, 0));
  shown->update_info();
  EXPECT_EQ((1'000'000'000LL + 11'644'473'600LL) * 10'000'000LL + 5'000'000LL,
            shown->get_info().get_modification_date().get());
  EXPECT_TRUE(shown->get_info().get_creation_date().is_valid());
}

// Runs check as an unprivileged user: in a forked child that drops to
// "nobody" when this process is root (whom permissions do not restrict),
// else here. True when the check held.
bool holds_for_a_plain_user(const std::function<bool()> &check) {
  if (::geteuid() != 0) {
    return check();
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    return false;
  }
  if (pid == 0) {
    const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::geteuid() != 0 && check();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileRef, FileThisUserCannotWriteIsReadOnly) {
  // In a folder that any user can reach, since the check may run as another.
  const ScopedEnv tmp_env("TMPDIR", "/tmp");
  TempDir tmp;
  ASSERT_EQ(0, ::chmod(tmp.path().c_str(), 0755));
  make_file(tmp / "ro", "x");
  ASSERT_EQ(0, ::chmod((tmp / "ro").c_str(), 0444));
  make_file(tmp / "rw", "x");
  ASSERT_EQ(0, ::chmod((tmp / "rw").c_str(), 0666));
  EXPECT_TRUE(holds_for_a_plain_user([&] {
    const auto ro = FileRefFactory::from_utf8_path(tmp / "ro");
    const auto rw = FileRefFactory::from_utf8_path(tmp / "rw");
    return ro.get() != nullptr && ro->is_read_only() && rw.get() != nullptr && !rw->is_read_only();
  }));
}

TEST(FileRef, SavedReferenceLoadsBackEqual) {
  TempDir tmp;
  make_file(tmp / "caf\xC3\xA9.txt", "x");
  const auto ref = FileRefFactory::from_utf8_path(tmp / "caf\xC3\xA9.txt");
  ASSERT_NE(nullptr, ref.get());
  FileRef::Storage data{1, 2, 3};
  ref->save(data);
  EXPECT_EQ(ref->to_utf8_path(), std::string(data.begin(), data.end()));
  const auto loaded = FileRefFactory::load(data);
  ASSERT_NE(nullptr, loaded.get());
  EXPECT_TRUE(*loaded == *ref);
}

TEST(FileRef, LoadOfBytesNamingNothingIsLoggedAndGivesNull) {
  TempDir tmp;
  const std::string missing = tmp / "gone";
  LogCapture cap;
  EXPECT_EQ(nullptr, FileRefFactory::load(FileRef::Storage(missing.begin(), missing.end())).get());
  EXPECT_TRUE(cap.contains("load(): data is not a valid path - \"" + missing + "\""));
  EXPECT_EQ(nullptr, FileRefFactory::load(FileRef::Storage()).get());
}

TEST(FileRef, CopiesAreIndependentAndEqual) {
  TempDir tmp;
  make_file(tmp / "a", "1");
  make_file(tmp / "b", "22");
  const auto a = FileRefFactory::from_utf8_path(tmp / "a");
  const auto b = FileRefFactory::from_utf8_path(tmp / "b");
  ASSERT_NE(nullptr, a.get());
  ASSERT_NE(nullptr, b.get());
  FileRef copy(*a);
  EXPECT_TRUE(copy == *a);
  copy = *b;
  EXPECT_TRUE(copy == *b);
  EXPECT_EQ(2, copy.get_info().get_length());
  FileRef &same = copy;
  copy = same;
  EXPECT_EQ(tmp / "b", copy.to_utf8_path());
  // Refreshing the copy leaves the source's record alone.
  make_file(tmp / "b", "333");
  copy.update_info();
  EXPECT_EQ(3, copy.get_info().get_length());
  EXPECT_EQ(2, b->get_info().get_length());
}

TEST(FileRef, PathsCompareAndSortByteWise) {
  TempDir tmp;
  for (const char *name : {"b", "a", "B", "a\xC3\xA9"}) {
    make_file(tmp / name);
  }
  std::vector<FileRef> refs;
  for (const char *name : {"b", "a", "B", "a\xC3\xA9"}) {
    const auto ref = FileRefFactory::from_utf8_path(tmp / name);
    ASSERT_NE(nullptr, ref.get());
    refs.push_back(*ref);
  }
  std::sort(refs.begin(), refs.end());
  std::vector<std::string> names;
  for (const FileRef &ref : refs) {
    names.push_back(ref.get_name());
  }
  EXPECT_EQ((std::vector<std::string>{"B", "a", "a\xC3\xA9", "b"}), names);
  EXPECT_FALSE(refs[0] == refs[1]); // "B" and "a": case counts
  EXPECT_TRUE(refs[0] != refs[1]);
}

TEST(FileRefFactory, FileUrlsOfLocalPathsAreDecoded) {
  TempDir tmp;
  make_file(tmp / "with space+%.txt", "x");
  const std::string enc = tmp.path() + "/with%20space%2B%25.txt";
  const auto expected = FileRefFactory::from_utf8_path(tmp / "with space+%.txt");
  ASSERT_NE(nullptr, expected.get());
  for (const std::string &url : {"file://" + enc, "file://localhost" + enc, "file:" + enc, "FILE://" + enc}) {
    const auto ref = FileRefFactory::from_file_url(url);
    ASSERT_NE(nullptr, ref.get()) << url;
    EXPECT_TRUE(*ref == *expected) << url;
  }
  for (const std::string &url :
       std::vector<std::string>{"file://elsewhere" + enc, "http://" + enc, "file:relative", "file://", "",
                                "file://" + tmp.path() + "/missing", "file://" + tmp.path() + "/%zz"}) {
    EXPECT_EQ(nullptr, FileRefFactory::from_file_url(url).get()) << url;
  }
}

TEST(FileRefFactory, FileUrlsOfBadBytesAreLoggedAndGiveNull) {
  {
    LogCapture cap;
    EXPECT_EQ(nullptr, FileRefFactory::from_file_url("file:///\xFF").get());
    EXPECT_TRUE(cap.contains("from_file_url(): invalid UTF-8 string."));
  }
  {
    LogCapture cap;
    EXPECT_EQ(nullptr, FileRefFactory::from_file_url("file:///a%FFb").get());
    EXPECT_TRUE(cap.contains("from_file_url(): invalid UTF-8 path."));
  }
  LogCapture cap;
  EXPECT_EQ(nullptr, FileRefFactory::from_file_url("file:///tmp%00/x").get());
  EXPECT_TRUE(cap.contains("from_file_url(): invalid UTF-8 path."));
}

} // namespace
