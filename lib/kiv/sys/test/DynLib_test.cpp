#include "kiv/sys/DynLib.h"
#include "kiv/sys/DynLibLoader.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/FileRefFactory.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kiv::sys::DynLib;
using kiv::sys::DynLibLoader;
using kiv::sys::Err_CANNOT_LOAD_LIBRARY;
using kiv::sys::Err_FUNCTION_MISSING_FROM_LIBRARY;
using kiv::sys::FileRefFactory;

using EntryPoint = int (*)(int, void *);
const DynLib::FncNameList k_required = {"kiv_entry_point", "kiv_other_entry"};

std::string copy_module(const char *src, const std::string &dst) {
  std::filesystem::copy_file(src, dst, std::filesystem::copy_options::overwrite_existing);
  return dst;
}

void write_bytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool is_mapped(const std::string &path) {
  return kiv::test::read_file("/proc/self/maps").find(path) != std::string::npos;
}

int count_lines_with(const kiv::test::LogCapture &log, const std::string &part) {
  int n = 0;
  for (const auto &line : log.lines()) {
    n += line.text.find(part) != std::string::npos ? 1 : 0;
  }
  return n;
}

class DynLibLoaderTest : public ::testing::Test {
protected:
  std::string marker(const char *name) const { return _dir / (std::string(name) + ".loaded"); }
  bool exists(const std::string &path) const { return std::filesystem::exists(path); }

  kiv::test::TempDir _dir;
  kiv::test::ScopedEnv _env{"KIV_TEST_MARKER_DIR", _dir.path()};
};

TEST_F(DynLibLoaderTest, ALibraryLackingTheRequiredNamesIsReportedByTheFirstAndNeverRuns) {
  const auto ref = FileRefFactory::from_utf8_path(copy_module(KIV_TEST_MODULE_PLAIN, _dir / "plain.so"));
  ASSERT_NE(ref.get(), nullptr);
  DynLibLoader &loader = DynLibLoader::use_instance();
  DynLibLoader::DynLibSPtr lib;
  kiv::test::LogCapture log;
  EXPECT_EQ(loader.use_dll_with_required_fnc(lib, *ref, k_required), Err_FUNCTION_MISSING_FROM_LIBRARY);
  EXPECT_EQ(lib.get(), nullptr);
  EXPECT_EQ(count_lines_with(log, "check_lib_for_func(): Function \"kiv_entry_point\" is missing from library \"" +
                                      _dir / "plain.so\"."),
            1);
  EXPECT_EQ(count_lines_with(log, "kiv_other_entry"), 0);
  EXPECT_FALSE(exists(marker("kiv_test_plain")));
  EXPECT_FALSE(is_mapped(_dir / "plain.so"));
  EXPECT_EQ(loader.unload_unused_dll(), 0);
  EXPECT_TRUE(log.contains("unload_unused_dll(): 0 libraries unloaded, 0 libraries remaining."));
}

TEST_F(DynLibLoaderTest, AnEmptyNameListPassesTheCheck) {
  const auto ref = FileRefFactory::from_utf8_path(copy_module(KIV_TEST_MODULE_PLAIN, _dir / "plain.so"));
  EXPECT_EQ(DynLib::check_lib_for_fnc(*ref, {}), 0);
  EXPECT_EQ(DynLib::check_lib_for_fnc(*ref, {"kiv_test_module_id"}), 0);
  EXPECT_FALSE(exists(marker("kiv_test_plain")));
}

TEST_F(DynLibLoaderTest, ATextFileNamedLikeALibraryCannotBeLoaded) {
  write_bytes(_dir / "x.so", "just some text, not a library\n");
  const auto ref = FileRefFactory::from_utf8_path(_dir / "x.so");
  DynLibLoader::DynLibSPtr lib;
  kiv::test::LogCapture log;
  EXPECT_EQ(DynLibLoader::use_instance().use_dll_with_required_fnc(lib, *ref, k_required), Err_CANNOT_LOAD_LIBRARY);
  EXPECT_EQ(lib.get(), nullptr);
  EXPECT_TRUE(log.contains("check_lib_for_func(): Cannot load library \"" + _dir / "x.so\".Windows error code 0x"));
  // Loading it without the check fails in dlopen.
  EXPECT_EQ(DynLibLoader::use_instance().use_dll(lib, *ref), Err_CANNOT_LOAD_LIBRARY);
  EXPECT_TRUE(log.contains("ctor(): Cannot load library \"" + _dir / "x.so\".Windows error code 0x"));
  EXPECT_TRUE(log.contains("use_dll(): Failed to load library " + _dir / "x.so"));
}

TEST_F(DynLibLoaderTest, AMissingFileFailsAndEmptiesTheOutput) {
  const auto plugin_ref = FileRefFactory::from_utf8_path(copy_module(KIV_TEST_MODULE_PLUGIN, _dir / "plugin.so"));
  const auto gone_ref = FileRefFactory::from_utf8_path(copy_module(KIV_TEST_MODULE_PLAIN, _dir / "gone.so"));
  std::filesystem::remove(_dir / "gone.so");
  DynLibLoader &loader = DynLibLoader::use_instance();
  DynLibLoader::DynLibSPtr lib;
  ASSERT_EQ(loader.use_dll(lib, *plugin_ref), 0);
  kiv::test::LogCapture log;
  EXPECT_EQ(loader.use_dll(lib, *gone_ref), Err_CANNOT_LOAD_LIBRARY);
  EXPECT_EQ(lib.get(), nullptr);
  EXPECT_TRUE(log.contains("use_dll(): Failed to load library " + _dir / "gone.so"));
  EXPECT_EQ(loader.use_dll_with_required_fnc(lib, *gone_ref, k_required), Err_CANNOT_LOAD_LIBRARY);
  EXPECT_EQ(loader.unload_unused_dll(), 0);
}

TEST_F(DynLibLoaderTest, TwoRequestsShareOneLibraryThatLeavesMemoryWhenBothRelease) {
  const std::string path = copy_module(KIV_TEST_MODULE_PLUGIN, _dir / "plugin.so");
  const auto ref = FileRefFactory::from_utf8_path(path);
  DynLibLoader &loader = DynLibLoader::use_instance();
  DynLibLoader::DynLibSPtr first;
  DynLibLoader::DynLibSPtr second;
  ASSERT_EQ(loader.use_dll_with_required_fnc(first, *ref, {"kiv_entry_point"}), 0);
  ASSERT_EQ(loader.use_dll_with_required_fnc(second, *ref, {"kiv_entry_point"}), 0);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(kiv::test::read_file(marker("kiv_test_plugin")), "x");
  EXPECT_TRUE(first->get_lib_file_ref() == *ref);
  const auto entry = reinterpret_cast<EntryPoint>(first->map_function("kiv_entry_point"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(2, nullptr), 0);
  EXPECT_EQ(entry(1, nullptr), 0);
  EXPECT_EQ(entry(7, nullptr), -1);
  EXPECT_TRUE(is_mapped(path));

  kiv::test::LogCapture log;
  first.destroy();
  EXPECT_EQ(loader.unload_unused_dll(), 1);
  EXPECT_TRUE(log.contains("unload_unused_dll(): 0 libraries unloaded, 1 libraries remaining."));
  second.destroy();
  EXPECT_EQ(loader.unload_unused_dll(), 0);
  EXPECT_TRUE(log.contains("unload_unused_dll(): 1 libraries unloaded, 0 libraries remaining."));
  EXPECT_FALSE(is_mapped(path));
}

TEST_F(DynLibLoaderTest, ACachedLibraryIsCheckedForNamesItDefinesItself) {
  // malloc is reachable through the library's dependencies but not its own.
  const auto ref = FileRefFactory::from_utf8_path(copy_module(KIV_TEST_MODULE_PLUGIN, _dir / "plugin.so"));
  DynLibLoader &loader = DynLibLoader::use_instance();
  DynLibLoader::DynLibSPtr lib;
  ASSERT_EQ(loader.use_dll(lib, *ref), 0);
  EXPECT_EQ(lib->map_function("malloc"), nullptr);
  DynLibLoader::DynLibSPtr other;
  kiv::test::LogCapture log;
  EXPECT_EQ(loader.use_dll_with_required_fnc(other, *ref, {"kiv_entry_point", "malloc"}),
            Err_FUNCTION_MISSING_FROM_LIBRARY);
  EXPECT_EQ(other.get(), nullptr);
  EXPECT_TRUE(log.contains("Function \"malloc\" is missing from library"));
  EXPECT_EQ(DynLib::check_lib_for_fnc(*ref, {"malloc"}), Err_FUNCTION_MISSING_FROM_LIBRARY);
  lib.destroy();
  EXPECT_EQ(loader.unload_unused_dll(), 0);
}

TEST_F(DynLibLoaderTest, TruncatedAndHostileFilesAreRefusedWithoutRunningThem) {
  const std::string whole = kiv::test::read_file(KIV_TEST_MODULE_PLUGIN);
  ASSERT_GT(whole.size(), 1000u);
  struct Case {
    const char *name;
    std::string bytes;
    bool must_fail_load;
  };
  std::string wrong_machine = whole;
  wrong_machine[18] = 0x28; // e_machine: ARM
  wrong_machine[19] = 0;
  std::string wrong_class = whole;
  wrong_class[4] = 1; // ELFCLASS32
  std::string huge_sections = whole;
  for (int i = 0x28; i < 0x30; ++i) {
    huge_sections[i] = '\xff'; // e_shoff far past the end
  }
  std::vector<Case> cases = {
      {"empty", "", true},
      {"magic", whole.substr(0, 4), true},
      {"header", whole.substr(0, 64), true},
      {"machine", wrong_machine, true},
      {"class", wrong_class, true},
      {"shoff", huge_sections, true},
      {"half", whole.substr(0, whole.size() / 2), false},
      {"short", whole.substr(0, whole.size() - 1), false},
  };
  for (std::size_t i = 0; i < 256; ++i) {
    std::string noise = whole.substr(0, 64);
    noise.append(200, static_cast<char>(i * 37));
    cases.push_back({"noise", noise, false});
  }
  kiv::test::LogCapture log;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = _dir / "hostile.so";
    write_bytes(path, c.bytes);
    const auto ref = FileRefFactory::from_utf8_path(path);
    ASSERT_NE(ref.get(), nullptr);
    const int ret = DynLib::check_lib_for_fnc(*ref, {"kiv_entry_point"});
    if (c.must_fail_load) {
      EXPECT_EQ(ret, Err_CANNOT_LOAD_LIBRARY);
    } else {
      EXPECT_TRUE(ret == Err_CANNOT_LOAD_LIBRARY || ret == Err_FUNCTION_MISSING_FROM_LIBRARY || ret == 0) << ret;
    }
  }
  EXPECT_FALSE(exists(marker("kiv_test_plugin")));
}

TEST(DynLib, AFileThatCannotBeLoadedRaises) {
  kiv::test::TempDir dir;
  write_bytes(dir / "x.so", "text");
  const auto ref = FileRefFactory::from_utf8_path(dir / "x.so");
  kiv::test::LogCapture log;
  EXPECT_THROW(
      {
        try {
          DynLib lib(*ref);
        } catch (const std::runtime_error &e) {
          EXPECT_STREQ(e.what(), "ctor(): Cannot load library.");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(DynLib::get_file_extension(), std::string("so"));
}

} // namespace
