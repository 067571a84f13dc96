#include "kiv/sys/FileUtil.h"
#include "kiv/sys/FilesystemSpec.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using kiv::sys::FilesystemSpec;
using kiv::sys::FileUtil;
using kiv::sys::UtcTime;

TEST(FilesystemSpec, ConventionsOfThisFileSystem) {
  FilesystemSpec &spec = FilesystemSpec::use_instance();
  EXPECT_EQ(&spec, &FilesystemSpec::use_instance());
  EXPECT_TRUE(spec.is_case_sensitive());
  EXPECT_EQ('/', spec.get_default_dir_delimiter());
  EXPECT_TRUE(spec.is_dir_delimiter('/'));
  EXPECT_TRUE(spec.is_dir_delimiter(u'/'));
  EXPECT_FALSE(spec.is_dir_delimiter('\\'));
  EXPECT_FALSE(spec.is_dir_delimiter(u'\u012F')); // low byte is "/"
  EXPECT_EQ(255, spec.get_max_filename_length());
  EXPECT_EQ(4096, spec.get_max_pathname_length());
}

TEST(FilesystemSpec, SimplifyPathFoldsRedundantSteps) {
  struct Case {
    const char *in;
    const char *out;
  } cases[] = {
      {"/a/./b", "/a/b"},
      {"/a/././b", "/a/b"},
      {"/a/b/.", "/a/b"},
      {"/.", "/"},
      {"/a//b///c", "/a/b/c"},
      {"//server/share", "//server/share"},
      {"/a/../b", "/b"},
      {"/a/..", "/"},
      {"x/a/..", "x"},
      {"/../x", "/../x"},
      {"/a/../../x", "/../x"},
      {"a/b/../../c", "c"},
      {"a/../b/../c", "c"},
      {"a/..", "."},
      {"../a/../b", "../b"},
      {"../../a", "../../a"},
      {"/a/..b/c", "/a/..b/c"}, // "..b" is a name
      {"/a/b..", "/a/b.."},
      {"a\\.\\b", "a\\.\\b"}, // "\" is a plain character
      {"", ""},
      {".", "."},
  };
  for (const Case &c : cases) {
    std::string path = c.in;
    EXPECT_EQ(0, FilesystemSpec::use_instance().simplify_path(path)) << c.in;
    EXPECT_EQ(c.out, path) << c.in;
  }
}

TEST(FileUtil, PathHelpers) {
  EXPECT_TRUE(FileUtil::is_path_absolute("/a"));
  EXPECT_FALSE(FileUtil::is_path_absolute("a/b"));
  EXPECT_FALSE(FileUtil::is_path_absolute("C:\\a"));
  EXPECT_FALSE(FileUtil::is_path_absolute(""));
  EXPECT_FALSE(FileUtil::is_path_absolute(nullptr));
  EXPECT_EQ(4, FileUtil::find_last_dir_delimiter("/a/b/c\\d"));
  EXPECT_EQ(-1, FileUtil::find_last_dir_delimiter("abc"));
  EXPECT_EQ(0, FileUtil::find_last_dir_delimiter(std::string("/abc")));
  EXPECT_EQ(-1, FileUtil::find_last_dir_delimiter(std::string("a\\b")));
}

TEST(FileUtil, Utf8Validity) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain/ascii", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC \xF0\x9F\x8E\xB5", true},
      {"\xC3", false},             // cut short
      {"\xC3\x28", false},         // bad follow byte
      {"\xC0\xAF", false},         // over-long "/"
      {"\xE0\x80\xAF", false},     // over-long "/"
      {"\xED\xA0\x80", false},     // encoded surrogate
      {"\xF4\x90\x80\x80", false}, // above 0x10FFFF
      {"\xFF", false},
      {"a\xE2\x82", false}, // cut by the end
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.valid, FileUtil::is_utf8_valid(c.text)) << c.text;
  }
}

TEST(FileUtil, FileTimesConvertToTicksSince1601) {
  UtcTime t;
  FileUtil::convert_utc_time_from_file(t, timespec{0, 0});
  EXPECT_EQ(116'444'736'000'000'000LL, t.get());
  FileUtil::convert_utc_time_from_file(t, timespec{1, 123'456'789});
  EXPECT_EQ(116'444'736'000'000'000LL + 11'234'567, t.get());

  timespec ft{};
  FileUtil::convert_utc_time_to_file(ft, t);
  EXPECT_EQ(1, ft.tv_sec);
  EXPECT_EQ(123'456'700, ft.tv_nsec);

  t.set(0); // 1601-01-01
  FileUtil::convert_utc_time_to_file(ft, t);
  EXPECT_EQ(-11'644'473'600LL, static_cast<long long>(ft.tv_sec));
  EXPECT_EQ(0, ft.tv_nsec);

  t.set(-1);
  std::string what;
  try {
    FileUtil::convert_utc_time_to_file(ft, t);
  } catch (const std::runtime_error &e) {
    what = e.what();
  }
  EXPECT_EQ("kiv::sys::FileUtil::convert_utc_time_to_file(): Time not set.", what);
}

} // namespace
