#include "kiv/tools1/FileScanner.h"

#include "kiv/sys/File.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/sys/FileRefOp.h"
#include "kiv/util/FileOp.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::sys::File;
using kiv::sys::FileRef;
using kiv::tools1::FileScanner;
using kiv::util::FileFilter;
using kiv::util::StringFilter;

StringFilter cache_pattern(const std::string &prefix) {
  StringFilter f;
  f.push_back(prefix);
  f.push_back_wild_card();
  f.push_back(".dat");
  return f;
}

FileFilter files_named(const std::string &prefix) {
  FileFilter f;
  f.filter_directory(FileFilter::Filter_EXCLUDE);
  f.push(cache_pattern(prefix));
  return f;
}

void write_file(const std::string &path, const std::string &text) {
  File f;
  ASSERT_EQ(f.open(path.c_str(), File::Flags_WRITE | File::Flags_CREATE), 0) << path;
  ASSERT_EQ(f.write(text.data(), static_cast<long>(text.size())), 0);
  ASSERT_EQ(f.close(), 0);
}

std::set<std::string> paths_of(const FileScanner &scan) {
  std::set<std::string> paths;
  for (const FileRef &ref : scan.get_file_ref_list()) {
    paths.insert(ref.to_utf8_path());
  }
  return paths;
}

// root/cache with fact-*.dat files at several depths among others that look
// alike, plus a folder whose own name matches.
struct CacheTree {
  kiv::test::TempDir tmp;
  std::string root;
  std::set<std::string> facts_deep;
  std::set<std::string> facts_top;

  CacheTree() : root(tmp / "cache") {
    const std::string dirs[] = {root, root + "/a/b", root + "/c", root + "/fact-dir.dat/in"};
    for (const auto &d : dirs) {
      EXPECT_NE(kiv::util::FileOp::create_dir_and_enter(d).get(), nullptr) << d;
    }
    const std::string facts[] = {root + "/fact-1.dat", root + "/fact-.dat", root + "/a/fact-22.dat",
                                 root + "/a/b/fact-333.dat", root + "/fact-dir.dat/in/fact-4.dat"};
    for (const auto &p : facts) {
      write_file(p, "fact");
      facts_deep.insert(p);
    }
    facts_top = {root + "/fact-1.dat", root + "/fact-.dat"};
    const std::string others[] = {root + "/plug-1.dat", root + "/fact-1.dat.bak", root + "/xfact-1.dat",
                                  root + "/a/b/fact-5.DAT", root + "/c/notes.txt"};
    for (const auto &p : others) {
      write_file(p, "other");
    }
  }
};

TEST(FileScanner, RecursiveScanFindsExactlyTheMatchingFilesAndRmrLeavesNothing) {
  CacheTree t;
  const auto base = kiv::sys::FileRefFactory::from_utf8_path(t.root);
  ASSERT_NE(base.get(), nullptr);
  {
    const FileScanner scan(*base, {files_named("fact-")}, true);
    EXPECT_EQ(paths_of(scan), t.facts_deep);
    EXPECT_EQ(scan.get_base_file_ref(), *base);
  }
  kiv::sys::FileRefOp::rmr(*base);
  EXPECT_FALSE(File::exist(t.root.c_str(), File::ExistTypeFlag_FILE | File::ExistTypeFlag_DIR));
}

TEST(FileScanner, FlatScanKeepsTheFolderAlone) {
  CacheTree t;
  const auto base = kiv::sys::FileRefFactory::from_utf8_path(t.root);
  ASSERT_NE(base.get(), nullptr);
  const FileScanner scan(*base, {files_named("fact-")}, false);
  EXPECT_EQ(paths_of(scan), t.facts_top);
}

TEST(FileScanner, AnEntryAcceptedByTwoFiltersIsKeptOnce) {
  CacheTree t;
  const auto base = kiv::sys::FileRefFactory::from_utf8_path(t.root);
  ASSERT_NE(base.get(), nullptr);
  FileFilter any_dat;
  any_dat.push(cache_pattern(""));
  const FileScanner scan(*base, {files_named("fact-"), any_dat, files_named("plug-")}, true);
  std::vector<std::string> kept;
  for (const FileRef &ref : scan.get_file_ref_list()) {
    kept.push_back(ref.to_utf8_path());
  }
  std::set<std::string> expected = t.facts_deep;
  expected.insert({t.root + "/plug-1.dat", t.root + "/xfact-1.dat", t.root + "/fact-dir.dat"});
  EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()), expected);
  EXPECT_EQ(kept.size(), expected.size());
  // Listing order: the matching folder comes before the file inside it.
  const auto dir_pos = std::find(kept.begin(), kept.end(), t.root + "/fact-dir.dat");
  const auto in_pos = std::find(kept.begin(), kept.end(), t.root + "/fact-dir.dat/in/fact-4.dat");
  EXPECT_LT(dir_pos, in_pos);
}

TEST(FileScanner, NoFiltersKeepNothing) {
  CacheTree t;
  const auto base = kiv::sys::FileRefFactory::from_utf8_path(t.root);
  ASSERT_NE(base.get(), nullptr);
  const FileScanner scan(*base, {}, true);
  EXPECT_TRUE(scan.get_file_ref_list().empty());
}

TEST(FileScanner, ScanningAFileRaisesTheListingError) {
  CacheTree t;
  const auto file = kiv::sys::FileRefFactory::from_utf8_path(t.root + "/fact-1.dat");
  ASSERT_NE(file.get(), nullptr);
  try {
    FileScanner scan(*file, {files_named("fact-")}, true);
    FAIL() << "no error raised";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "kiv::sys::FileRefOp::ls_rec(): Not a directory.");
  }
}

} // namespace
