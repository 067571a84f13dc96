#include "kiv/util/FileFilter.h"

#include "kiv/sys/FileRef.h"
#include "kiv/sys/FileRefFactory.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kiv::util::FileFilter;
using kiv::util::StringFilter;

// head, a wild card, then tail unless it is empty.
StringFilter pattern(const std::string &head, const std::string &tail) {
  StringFilter f;
  f.push_back(head);
  f.push_back_wild_card();
  if (!tail.empty()) {
    f.push_back(tail);
  }
  return f;
}

// A folder "dir", a file "file.dat", a hidden file ".hidden.dat" and a
// read-only file "ro.dat".
struct Entries {
  kiv::test::TempDir tmp;
  kiv::sys::FileRefFactory::FileRefSPtr dir, file, hidden, ro;
  Entries() {
    ::mkdir((tmp / "dir").c_str(), 0777);
    std::ofstream(tmp / "file.dat") << "f";
    std::ofstream(tmp / ".hidden.dat") << "h";
    std::ofstream(tmp / "ro.dat") << "r";
    ::chmod((tmp / "ro.dat").c_str(), 0444);
    dir = kiv::sys::FileRefFactory::from_utf8_path(tmp / "dir");
    file = kiv::sys::FileRefFactory::from_utf8_path(tmp / "file.dat");
    hidden = kiv::sys::FileRefFactory::from_utf8_path(tmp / ".hidden.dat");
    ro = kiv::sys::FileRefFactory::from_utf8_path(tmp / "ro.dat");
  }
};

TEST(FileFilter, AttributeConditionsIncludeOnlyOrExclude) {
  Entries e;
  ASSERT_NE(e.ro.get(), nullptr);
  // Permissions do not restrict the super-user: no entry is read-only then.
  const bool ro_testable = e.ro->is_read_only();
  if (::geteuid() != 0) {
    EXPECT_TRUE(ro_testable);
  }

  struct Case {
    FileFilter::Filter dir, hidden, read_only;
    bool dir_ok, file_ok, hidden_ok, ro_ok;
  };
  const auto I = FileFilter::Filter_INCLUDE;
  const auto O = FileFilter::Filter_INCLUDE_ONLY;
  const auto X = FileFilter::Filter_EXCLUDE;
  const Case cases[] = {
      {I, I, I, true, true, true, true},
      {X, I, I, false, true, true, true}, // every file, no folder
      {O, I, I, true, false, false, false},
      {I, O, I, false, false, true, false},
      {I, X, I, true, true, false, true},
      {I, I, O, false, false, false, true},
      {I, I, X, true, true, true, false},
      {X, X, X, false, true, false, false},
  };
  for (const auto &c : cases) {
    FileFilter f;
    f.filter_directory(c.dir);
    f.filter_hidden(c.hidden);
    f.filter_read_only(c.read_only);
    EXPECT_EQ(f(*e.dir), c.dir_ok) << c.dir << c.hidden << c.read_only;
    EXPECT_EQ(f(*e.file), c.file_ok) << c.dir << c.hidden << c.read_only;
    EXPECT_EQ(f(*e.hidden), c.hidden_ok) << c.dir << c.hidden << c.read_only;
    if (ro_testable) {
      EXPECT_EQ(f(*e.ro), c.ro_ok) << c.dir << c.hidden << c.read_only;
    }
  }
}

TEST(FileFilter, EveryNamePatternMustAccept) {
  Entries e;
  FileFilter f;
  f.push(pattern("", ".dat"));
  EXPECT_TRUE(f(*e.file));
  EXPECT_FALSE(f(*e.dir));
  f.push(FileFilter::StringFilterList{pattern("file", ""), pattern("", "e.dat")});
  EXPECT_TRUE(f(*e.file));
  EXPECT_FALSE(f(*e.hidden));
  EXPECT_EQ(f.get_string_filter_list().size(), 3u);

  f.filter_directory(FileFilter::Filter_INCLUDE_ONLY);
  EXPECT_FALSE(f(*e.file));
  f.clear();
  EXPECT_TRUE(f.get_string_filter_list().empty());
  EXPECT_EQ(f.get_directory_filter(), FileFilter::Filter_INCLUDE);
  EXPECT_EQ(f.get_hidden_filter(), FileFilter::Filter_INCLUDE);
  EXPECT_EQ(f.get_read_only_filter(), FileFilter::Filter_INCLUDE);
  EXPECT_TRUE(f(*e.dir));
}

TEST(FileFilter, CopiesAreIndependent) {
  Entries e;
  FileFilter a;
  a.push(pattern("file", ".dat"));
  a.filter_hidden(FileFilter::Filter_EXCLUDE);
  FileFilter b(a);
  a.clear();
  EXPECT_TRUE(b(*e.file));
  EXPECT_FALSE(b(*e.hidden));
  EXPECT_EQ(b.get_hidden_filter(), FileFilter::Filter_EXCLUDE);
  EXPECT_EQ(b.get_string_filter_list().front().to_debug_string(), "file*.dat");
}

} // namespace
