#include "kiv/gesk/DescFactCrc.h"
#include "kiv/gesk/DescMain.h"
#include "kiv/gesk/DescPluginList.h"
#include "kiv/gesk/DescUniqueId.h"
#include "kiv/lurn/PluginFactoryCacheCheck.h"
#include "kiv/lurn/PluginFactoryInfoMgr.h"
#include "kiv/sys/FileRefFactory.h"
#include "kiv/util/Date.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using kiv::lurn::PluginFactoryCacheCheck;
using kiv::lurn::PluginFactoryInfoMgr;
using kiv::lurn::SmevPluginSetInfo;
using kiv::lurn::SmevPluginSetInfoFactory;
using kiv::util::Date;
using Blob = std::vector<std::uint8_t>;

constexpr time_t T0 = 1700000000; // whole second, far from any test's "now"

void set_mtime(const std::string &path, time_t sec, long nsec = 0) {
  timespec times[2];
  times[0].tv_sec = sec;
  times[0].tv_nsec = nsec;
  times[1] = times[0];
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0)) << path;
}

void write_text(const std::string &path, const std::string &text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

Date date_of(const std::string &path) {
  Date d;
  EXPECT_TRUE(PluginFactoryCacheCheck::read_date(d, path)) << path;
  return d;
}

kiv::sys::FileRef file_ref(const std::string &path) {
  auto sptr = kiv::sys::FileRefFactory::from_utf8_path(path);
  EXPECT_NE(sptr.get(), nullptr) << path;
  return *sptr;
}

// A factory description with a plug-in list and, if given, a CRC part.
Blob make_fact_desc(std::optional<std::uint32_t> crc, const std::vector<std::string> &ids = {"Test#Gain"}) {
  kiv::gesk::DescMain desc;
  kiv::gesk::DescPluginList list;
  for (const auto &id : ids) {
    EXPECT_EQ(0, list.add_plugin(kiv::smev::PluginFactory::PluginType_DSP, id));
  }
  desc.add_desc_part(list);
  kiv::gesk::DescFactCrc crc_part;
  if (crc) {
    crc_part.set_crc(*crc);
    desc.add_desc_part(crc_part);
  }
  Blob data;
  EXPECT_EQ(0, desc.conv_to_bin(data));
  return data;
}

Blob make_plug_desc(const std::string &id) {
  kiv::gesk::DescUniqueId unid;
  unid.set_id(id.c_str());
  kiv::gesk::DescMain desc;
  desc.add_desc_part(unid);
  Blob data;
  EXPECT_EQ(0, desc.conv_to_bin(data));
  return data;
}

// One listed folder "plugs" holding "a.so", both dated T0, and a cache that
// matches them.
class PluginFactoryCacheCheckOnDisk : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directory(dir);
    write_text(lib, "not really a library");
    set_mtime(lib, T0);
    set_mtime(dir, T0);
    cache_entry(lib, make_fact_desc(std::nullopt));
    info.use_dir_map()[dir] = date_of(dir);
    dir_list.push_back(file_ref(dir));
  }

  void cache_entry(const std::string &path, const Blob &desc) {
    SmevPluginSetInfoFactory fact;
    fact.set_data(desc, date_of(path), dir);
    fact.use_plug_map()["Test#Gain"] = make_plug_desc("Test#Gain");
    info.use_fact_map()[path] = fact;
  }

  bool check_lib(const std::string &path, const PluginFactoryCacheCheck::DescribeFnc &fnc = {}) {
    bool rescan = false;
    EXPECT_EQ(0, PluginFactoryCacheCheck::check_cached_fact_data(path, rescan, info, fnc));
    return rescan;
  }

  bool check_dirs() {
    bool flag = true;
    EXPECT_EQ(0, PluginFactoryCacheCheck::check_cached_dir_data(flag, info, dir_list));
    return flag;
  }

  kiv::test::TempDir tmp;
  const std::string dir = tmp / "plugs";
  const std::string lib = dir + "/a.so";
  SmevPluginSetInfo info;
  PluginFactoryCacheCheck::FileRefList dir_list;
};

TEST_F(PluginFactoryCacheCheckOnDisk, ALibraryIsRescannedOnlyWhenItsDateMovedMoreThanTwoSecondsEitherWay) {
  struct Case {
    long offset_ms;
    bool rescan;
  };
  const Case cases[] = {{0, false}, {1500, false}, {-1500, false}, {2000, false}, {3000, true}, {-3000, true}};
  for (const auto &c : cases) {
    const long ms = c.offset_ms + 1000 * 1000; // keep the division positive
    set_mtime(lib, T0 - 1000 + ms / 1000, (ms % 1000) * 1000000L);
    kiv::test::LogCapture log;
    EXPECT_EQ(c.rescan, check_lib(lib)) << c.offset_ms;
    EXPECT_EQ(c.rescan, log.contains("check_cached_data (): File date is different of cached date: " + lib))
        << c.offset_ms;
    EXPECT_EQ(c.rescan, log.contains("check_cached_data (): Rescan requested for " + lib)) << c.offset_ms;
  }
}

TEST_F(PluginFactoryCacheCheckOnDisk, ALibraryWithoutEntryOrFileOrFolderIsRescanned) {
  {
    kiv::test::LogCapture log;
    EXPECT_TRUE(check_lib(dir + "/other.so"));
    EXPECT_TRUE(log.contains("check_cached_data (): No cached data found for " + dir + "/other.so"));
  }
  std::filesystem::remove(lib);
  {
    kiv::test::LogCapture log;
    EXPECT_TRUE(check_lib(lib));
    EXPECT_TRUE(log.contains("check_cached_data (): File not found on disk: " + lib));
    EXPECT_TRUE(log.contains("check_cached_data (): Rescan requested for " + lib));
  }
  // The library still exists but its listed folder is gone (it was moved).
  const std::string other = tmp / "b.so";
  write_text(other, "x");
  cache_entry(other, make_fact_desc(std::nullopt));
  info.use_fact_map()[other].use_dir_path() = tmp / "gone";
  {
    kiv::test::LogCapture log;
    EXPECT_TRUE(check_lib(other));
    EXPECT_TRUE(log.contains("check_cached_data (): Containing directory not found on disk: " + tmp / "gone"));
  }
}

TEST_F(PluginFactoryCacheCheckOnDisk, AnUnreadableCachedDescriptionIsRescanned) {
  info.use_fact_map()[lib].use_info() = Blob{1, 2, 3, 4, 5};
  kiv::test::LogCapture log;
  EXPECT_TRUE(check_lib(lib));
  EXPECT_TRUE(log.contains("check_cached_data (): Illformed XML description found in cache for: " + lib));
}

TEST_F(PluginFactoryCacheCheckOnDisk, ACachedDescriptionWithoutCrcNeverAsksTheLibrary) {
  int calls = 0;
  EXPECT_FALSE(check_lib(lib, [&](Blob &, const kiv::sys::FileRef &) {
    ++calls;
    return -1;
  }));
  EXPECT_EQ(0, calls);
}

TEST_F(PluginFactoryCacheCheckOnDisk, ACachedCrcIsComparedWithTheLibrarysCurrentOne) {
  cache_entry(lib, make_fact_desc(0xCAFEu));
  struct Case {
    const char *name;
    int ret;
    Blob reply;
    bool rescan;
    std::string line;
  };
  const Case cases[] = {
      {"same", 0, make_fact_desc(0xCAFEu), false, ""},
      {"different", 0, make_fact_desc(0xBEEFu), true,
       "check_cached_data (): Different CRC (file: 0000BEEF, cache: 0000CAFE): " + lib},
      {"missing", 0, make_fact_desc(std::nullopt), true, "check_cached_data (): Missing CRC: " + lib},
      {"refused", -2, {}, true, "check_cached_data (): Cannot get XML description for: " + lib},
      {"garbage", 0, Blob{9, 9, 9}, true, "check_cached_data (): Cannot get XML description for: " + lib},
  };
  for (const auto &c : cases) {
    kiv::test::LogCapture log;
    std::string asked;
    const bool rescan = check_lib(lib, [&](Blob &desc, const kiv::sys::FileRef &file) {
      asked = file.to_utf8_path();
      desc = c.reply;
      return c.ret;
    });
    EXPECT_EQ(c.rescan, rescan) << c.name;
    EXPECT_EQ(lib, asked) << c.name;
    if (!c.line.empty()) {
      EXPECT_TRUE(log.contains(c.line)) << c.name;
    }
  }
}

TEST_F(PluginFactoryCacheCheckOnDisk, AMatchingCacheNeedsNoFullScan) {
  kiv::test::LogCapture log;
  EXPECT_FALSE(check_dirs());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PluginFactoryCacheCheckOnDisk, AFolderDatedLaterOrNeverCachedAsksAFullScanButOneDatedBackDoesNot) {
  set_mtime(dir, T0 - 3);
  EXPECT_FALSE(check_dirs());
  set_mtime(dir, T0 + 1, 500000000);
  EXPECT_FALSE(check_dirs());
  set_mtime(dir, T0 + 3);
  {
    kiv::test::LogCapture log;
    EXPECT_TRUE(check_dirs());
    EXPECT_TRUE(log.contains("check_cached_data (): Containing directory date is more recent than cached date: " + dir));
  }
  set_mtime(dir, T0);
  info.use_dir_map().clear();
  {
    kiv::test::LogCapture log;
    EXPECT_TRUE(check_dirs());
    EXPECT_TRUE(log.contains("check_cached_data (): Containing directory date is more recent than cached date: " + dir));
  }
}

TEST_F(PluginFactoryCacheCheckOnDisk, DeletingALibraryDatesItsFolderAndMakesTheScanFull) {
  std::filesystem::remove(lib);
  kiv::test::LogCapture log;
  EXPECT_TRUE(check_dirs());
  EXPECT_TRUE(log.contains("Containing directory date is more recent than cached date: " + dir));
}

TEST_F(PluginFactoryCacheCheckOnDisk, AListedFolderWithoutCachedLibraryLooksSuspicious) {
  const std::string other = tmp / "more";
  std::filesystem::create_directory(other);
  write_text(other + "/b.so", "x");
  set_mtime(other, T0);
  info.use_dir_map()[other] = date_of(other);
  dir_list.push_back(file_ref(other));
  kiv::test::LogCapture log;
  EXPECT_TRUE(check_dirs());
  EXPECT_TRUE(log.contains("check_cached_data (): No factory found in directory " + other +
                           ". It looks suspicious. Full rescan requested."));
}

TEST_F(PluginFactoryCacheCheckOnDisk, VanishedLibrariesAndUnlistedFoldersAreOnlyNoticed) {
  // A library of a folder no longer listed, and one whose file is gone.
  const std::string old_dir = tmp / "old";
  std::filesystem::create_directory(old_dir);
  write_text(old_dir + "/c.so", "x");
  SmevPluginSetInfoFactory fact;
  fact.set_data(make_fact_desc(std::nullopt), date_of(old_dir + "/c.so"), old_dir);
  info.use_fact_map()[old_dir + "/c.so"] = fact;
  fact.set_data(make_fact_desc(std::nullopt), Date(2020, 0, 1, 0, 0, 0.0), dir);
  info.use_fact_map()[dir + "/gone.so"] = fact;

  kiv::test::LogCapture log;
  EXPECT_FALSE(check_dirs());
  EXPECT_TRUE(log.contains("check_cached_data (): Containing directory not found in cache: " + old_dir));
  EXPECT_TRUE(log.contains("check_cached_data (): File not found on disk: " + dir + "/gone.so"));
}

TEST(PluginFactoryCacheCheck, WithOneListedFolderAnEmptyCacheAsksAFullScan) {
  kiv::test::TempDir tmp;
  PluginFactoryCacheCheck::FileRefList dir_list{file_ref(tmp.path())};
  SmevPluginSetInfo info;
  bool flag = false;
  EXPECT_EQ(0, PluginFactoryCacheCheck::check_cached_dir_data(flag, info, dir_list));
  EXPECT_TRUE(flag);
}

TEST(PluginFactoryCacheCheck, AListedFolderThatVanishedAsksAFullScan) {
  kiv::test::TempDir tmp;
  const std::string dir = tmp / "plugs";
  std::filesystem::create_directory(dir);
  PluginFactoryCacheCheck::FileRefList dir_list{file_ref(dir)};
  SmevPluginSetInfo info;
  info.use_dir_map()[dir] = date_of(dir);
  std::filesystem::remove(dir);
  kiv::test::LogCapture log;
  bool flag = false;
  EXPECT_EQ(0, PluginFactoryCacheCheck::check_cached_dir_data(flag, info, dir_list));
  EXPECT_TRUE(flag);
  EXPECT_TRUE(log.contains("check_cached_data (): Containing directory not found on disk: " + dir));
}

TEST(PluginFactoryCacheCheck, ASavedCacheReadsBackWhole) {
  kiv::test::TempDir tmp;
  PluginFactoryInfoMgr mgr;
  auto &info = mgr.use_plugin_set_info();
  SmevPluginSetInfoFactory fact;
  fact.set_data(make_fact_desc(0x1234u), Date(2024, 4, 9, 10, 20, 30.0), "/libs");
  fact.use_plug_map()["Test#Gain"] = make_plug_desc("Test#Gain");
  info.use_fact_map()["/libs/a.so"] = fact;
  info.use_fact_map()["/libs/b.so"] = fact;
  info.use_dir_map()["/libs"] = Date(2024, 4, 9, 10, 0, 0.0);
  const auto folder = file_ref(tmp.path());
  ASSERT_EQ(0, PluginFactoryCacheCheck::save_data_to_cache(mgr, folder));

  PluginFactoryInfoMgr back;
  EXPECT_EQ(0, PluginFactoryCacheCheck::read_cached_data(back, folder));
  const auto &b = back.use_plugin_set_info();
  ASSERT_EQ(2u, b.use_fact_map().size());
  EXPECT_EQ(fact.use_info(), b.use_fact_map().at("/libs/b.so").use_info());
  EXPECT_EQ(fact.use_plug_map(), b.use_fact_map().at("/libs/a.so").use_plug_map());
  EXPECT_EQ("/libs", b.use_fact_map().at("/libs/a.so").use_dir_path());
  ASSERT_EQ(1u, b.use_dir_map().size());
  EXPECT_EQ(0.0, b.use_dir_map().at("/libs").compute_duration_since(Date(2024, 4, 9, 10, 0, 0.0)));
}

TEST(PluginFactoryCacheCheck, ACorruptCacheReadsAsLessNeverAsAFailure) {
  kiv::test::TempDir tmp;
  write_text(tmp / "dir_list.dat", "KSDC garbage");
  write_text(tmp / "fact-00000.dat", "KSFC garbage");
  write_text(tmp / "plug-00000.dat", std::string(40, '\xff'));
  PluginFactoryInfoMgr mgr;
  EXPECT_EQ(0, PluginFactoryCacheCheck::read_cached_data(mgr, file_ref(tmp.path())));
  EXPECT_TRUE(mgr.is_empty());
  EXPECT_TRUE(mgr.use_plugin_set_info().use_dir_map().empty());
}

TEST(PluginFactoryCacheCheck, ControlCharactersAreEscapedForTheLog) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"Kiv#Gain", "Kiv#Gain"},
      {"a\nb", "a\\x0Ab"},
      {"tab\there\r", "tab\\x09here\\x0D"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7F"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"a\\x0Ab", "a\\\\x0Ab"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.out, PluginFactoryCacheCheck::escape_for_log(c.in));
  }
}

TEST(PluginFactoryCacheCheck, ALibraryPathWithALineFeedIsLoggedOnOneLine) {
  SmevPluginSetInfo info;
  kiv::test::LogCapture log;
  bool rescan = false;
  EXPECT_EQ(0, PluginFactoryCacheCheck::check_cached_fact_data("/x/evil\nERROR forged.so", rescan, info, {}));
  EXPECT_TRUE(rescan);
  EXPECT_TRUE(log.contains("check_cached_data (): No cached data found for /x/evil\\x0AERROR forged.so"));
  for (const auto &line : log.lines()) {
    EXPECT_EQ(std::string::npos, line.text.find('\n'));
  }
}

} // namespace
