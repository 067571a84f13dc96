#include "kiv/tools1/DllScanner.h"

#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileRefFactory.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using kiv::sys::FileRefFactory;
using kiv::tools1::DllScanner;

void put(const std::string &path, const char *src = nullptr) {
  if (src != nullptr) {
    std::filesystem::copy_file(src, path);
  } else {
    std::ofstream(path) << "text\n";
  }
}

std::set<std::string> names_below(const DllScanner &scan, const std::string &base) {
  std::set<std::string> names;
  for (const auto &ref : scan.get_file_ref_list()) {
    names.insert(ref.to_utf8_path().substr(base.size() + 1));
  }
  return names;
}

// base/plugin.so, base/plain.so, base/notes.txt, base/sub/deep.so,
// base/sub/deeper/deepest.so, base/x.so/inner.so (a folder named like a
// library), base/link_dir -> sub, base/loop -> base.
void make_tree(const kiv::test::TempDir &dir) {
  put(dir / "plugin.so", KIV_TEST_MODULE_PLUGIN);
  put(dir / "plain.so", KIV_TEST_MODULE_PLAIN);
  put(dir / "notes.txt");
  std::filesystem::create_directories(dir / "sub/deeper");
  put(dir / "sub/deep.so", KIV_TEST_MODULE_PLAIN);
  put(dir / "sub/deeper/deepest.so");
  put(dir / "sub/deeper/readme.txt");
  std::filesystem::create_directory(dir / "x.so");
  put(dir / "x.so/inner.so");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "link_dir");
  std::filesystem::create_directory_symlink(dir.path(), dir / "loop");
}

TEST(DllScanner, WalksDepthFirstListsAFolderNamedLikeALibraryAndFollowsNoFolderLink) {
  kiv::test::TempDir dir;
  make_tree(dir);
  const auto base = FileRefFactory::from_utf8_path(dir.path());
  kiv::test::LogCapture log;
  const DllScanner scan(*base, "");
  EXPECT_TRUE(scan.get_base_file_ref() == *base);
  EXPECT_EQ(names_below(scan, dir.path()),
            (std::set<std::string>{"plugin.so", "plain.so", "sub/deep.so", "sub/deeper/deepest.so", "x.so"}));
  EXPECT_EQ(scan.get_file_ref_list().size(), 5u);
  EXPECT_TRUE(log.contains("ctor(): Scanning for '.so' in " + dir.path()));
  EXPECT_TRUE(log.contains("ctor(): Found 5 matching files"));

  // Depth first: a folder's matches come together, deeper ones after their
  // folder's own.
  std::vector<std::string> order;
  for (const auto &ref : scan.get_file_ref_list()) {
    order.push_back(ref.to_utf8_path());
  }
  const auto deep = std::find(order.begin(), order.end(), dir / "sub/deep.so");
  ASSERT_NE(deep, order.end());
  ASSERT_NE(deep + 1, order.end());
  EXPECT_EQ(*(deep + 1), dir / "sub/deeper/deepest.so");
}

TEST(DllScanner, TheConfiguredFolderMayItselfBeALink) {
  kiv::test::TempDir dir;
  std::filesystem::create_directory(dir / "real");
  put(dir / "real/plugin.so");
  std::filesystem::create_directory_symlink(dir / "real", dir / "configured");
  const auto base = FileRefFactory::from_utf8_path(dir / "configured");
  const DllScanner scan(*base, "");
  EXPECT_EQ(names_below(scan, dir / "configured"), (std::set<std::string>{"plugin.so"}));
}

TEST(DllScanner, APatternSelectsByTheNameTail) {
  kiv::test::TempDir dir;
  make_tree(dir);
  put(dir / "a.so.so");
  put(dir / "lib.sox");
  const auto base = FileRefFactory::from_utf8_path(dir.path());
  const DllScanner scan_txt(*base, ".txt");
  EXPECT_EQ(names_below(scan_txt, dir.path()), (std::set<std::string>{"notes.txt", "sub/deeper/readme.txt"}));
  const DllScanner scan_so(*base, "");
  EXPECT_EQ(names_below(scan_so, dir.path()).count("a.so.so"), 1u);
  EXPECT_EQ(names_below(scan_so, dir.path()).count("lib.sox"), 0u);
}

TEST(DllScanner, EntriesOthersMayWriteAreSkippedWithALogLine) {
  kiv::test::TempDir dir;
  put(dir / "good.so");
  put(dir / "open.so");
  std::filesystem::create_directory(dir / "open_dir");
  put(dir / "open_dir/inside.so");
  ASSERT_EQ(::chmod((dir / "open.so").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir / "open_dir").c_str(), 0777), 0);
  const auto base = FileRefFactory::from_utf8_path(dir.path());
  kiv::test::LogCapture log;
  const DllScanner scan(*base, "");
  EXPECT_EQ(names_below(scan, dir.path()), (std::set<std::string>{"good.so"}));
  EXPECT_TRUE(log.contains("ctor(): Skipping \"" + dir / "open.so\""));
  EXPECT_TRUE(log.contains("ctor(): Skipping \"" + dir / "open_dir\""));
}

TEST(DllScanner, EntriesAnotherUserOwnsAreSkipped) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  kiv::test::TempDir dir;
  put(dir / "mine.so");
  put(dir / "theirs.so");
  std::filesystem::create_directory(dir / "their_dir");
  put(dir / "their_dir/inside.so");
  ASSERT_EQ(::chown((dir / "theirs.so").c_str(), 4242, 4242), 0);
  ASSERT_EQ(::chown((dir / "their_dir").c_str(), 4242, 4242), 0);
  const auto base = FileRefFactory::from_utf8_path(dir.path());
  kiv::test::LogCapture log;
  const DllScanner scan(*base, "");
  EXPECT_EQ(names_below(scan, dir.path()), (std::set<std::string>{"mine.so"}));
  EXPECT_TRUE(log.contains("ctor(): Skipping \"" + dir / "theirs.so\""));
  EXPECT_TRUE(log.contains("ctor(): Skipping \"" + dir / "their_dir\""));
}

TEST(DllScanner, OnlyThePluginOfAScannedFolderLoadsAnswersAndUnloads) {
  kiv::test::TempDir dir;
  kiv::test::TempDir markers;
  kiv::test::ScopedEnv env("KIV_TEST_MARKER_DIR", markers.path());
  make_tree(dir);
  const auto base = FileRefFactory::from_utf8_path(dir.path());
  const DllScanner scan(*base, "");
  auto &loader = kiv::sys::DynLibLoader::use_instance();
  kiv::sys::DynLibLoader::DynLibSPtr plugin;
  int nbr_loaded = 0;
  for (const auto &ref : scan.get_file_ref_list()) {
    kiv::sys::DynLibLoader::DynLibSPtr lib;
    const int ret = loader.use_dll_with_required_fnc(lib, ref, {"kiv_entry_point"});
    SCOPED_TRACE(ref.to_utf8_path());
    if (ref.to_utf8_path() == dir / "plugin.so") {
      ASSERT_EQ(ret, 0);
      plugin = lib;
      ++nbr_loaded;
    } else {
      EXPECT_NE(ret, 0);
      EXPECT_EQ(lib.get(), nullptr);
    }
  }
  EXPECT_EQ(nbr_loaded, 1);
  EXPECT_TRUE(std::filesystem::exists(markers / "kiv_test_plugin.loaded"));
  EXPECT_FALSE(std::filesystem::exists(markers / "kiv_test_plain.loaded"));
  using EntryPoint = int (*)(int, void *);
  const auto entry = reinterpret_cast<EntryPoint>(plugin->map_function("kiv_entry_point"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(2, nullptr), 0);
  EXPECT_EQ(entry(1, nullptr), 0);

  kiv::test::LogCapture log;
  plugin.destroy();
  EXPECT_EQ(loader.unload_unused_dll(), 0);
  EXPECT_TRUE(log.contains("unload_unused_dll(): 1 libraries unloaded, 0 libraries remaining."));
  EXPECT_EQ(kiv::test::read_file("/proc/self/maps").find(dir / "plugin.so"), std::string::npos);
}

} // namespace
