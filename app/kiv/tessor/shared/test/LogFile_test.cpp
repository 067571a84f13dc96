#include "kiv/tessor/shared/LogFile.h"
#include "kiv/tessor/shared/LogPrint.h"

#include "kiv/odbg/Log.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/util/LogMgr.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using kiv::odbg::Debugger;

std::vector<std::string> lines_of(const std::string &path) {
  std::vector<std::string> line_arr;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    line_arr.push_back(line);
  }
  return line_arr;
}

std::vector<std::string> split(const std::string &txt, char sep) {
  std::vector<std::string> part_arr;
  size_t start = 0;
  for (size_t pos = txt.find(sep); pos != std::string::npos; pos = txt.find(sep, start)) {
    part_arr.push_back(txt.substr(start, pos - start));
    start = pos + 1;
  }
  part_arr.push_back(txt.substr(start));
  return part_arr;
}

bool is_folder(const std::string &path) {
  struct stat st = {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each test gets a fresh file writer and an application-data folder of its own.
class LogFile : public ::testing::Test {
protected:
  void SetUp() override {
    kiv::util::LogMgr::force_destroy();
    kiv::odbg::LogMgr::create_as_syslog("");
    kiv::odbg::LogMgr::create_as_util(kiv::odbg::LogMgr::Config());
  }
  void TearDown() override { kiv::util::LogMgr::force_destroy(); }

  kiv::test::TempDir _dir;
  kiv::test::ScopedEnv _home{"HOME", _dir / "home"};
  kiv::test::ScopedEnv _data_home{"XDG_DATA_HOME", _dir / "data"};
  std::string _log_path = _dir / "data/Dranvek/Kiv Tessor/logs/log-net-mp-host.txt";
};

TEST_F(LogFile, TheMainLogIsCreatedInTheLogsFolderOfTheProduct) {
  ASSERT_EQ(std::string(kiv::tessor::shared::MAIN_LOG_FILE_NAME), "log-net-mp-host.txt");
  ASSERT_EQ(kiv::tessor::shared::open_log_file(kiv::tessor::shared::MAIN_LOG_FILE_NAME), 0);
  EXPECT_TRUE(is_folder(_dir / "data/Dranvek"));
  EXPECT_TRUE(is_folder(_dir / "data/Dranvek/Kiv Tessor"));
  EXPECT_TRUE(is_folder(_dir / "data/Dranvek/Kiv Tessor/logs"));
  KIV_LOG(Debugger::Level_ERROR, "open(): Cannot open \"%1%\".", "x.txt");
  const std::vector<std::string> line_arr = lines_of(_log_path);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(split(line_arr[0], '\t')[3], "Log started");
  const std::vector<std::string> field_arr = split(line_arr[1], '\t');
  ASSERT_EQ(field_arr.size(), 11u);
  EXPECT_EQ(field_arr[3], "main");
  EXPECT_EQ(field_arr[4], "ERROR");
  EXPECT_EQ(field_arr[5], "open(): Cannot open \"x.txt\".");
  EXPECT_EQ(field_arr[6], std::string(__FILE__) + ", " + __DATE__);
  EXPECT_EQ(field_arr[7], "");
  EXPECT_EQ(field_arr[9], "");
  EXPECT_EQ(field_arr[10], "");
}

TEST_F(LogFile, TheHomeFolderServesWhenNoDataFolderIsSet) {
  kiv::test::ScopedEnv no_data_home("XDG_DATA_HOME", "");
  ASSERT_EQ(kiv::tessor::shared::open_log_file("other.txt"), 0);
  EXPECT_EQ(kiv::util::LogMgr::use_instance().get_filename(),
            _dir / "home/.local/share/Dranvek/Kiv Tessor/logs/other.txt");
}

TEST_F(LogFile, AnEarlierLogIsEmptiedAndCachedLinesComeFirst) {
  ASSERT_EQ(kiv::tessor::shared::open_log_file(kiv::tessor::shared::MAIN_LOG_FILE_NAME), 0);
  KIV_LOG_ERR("from the earlier run");
  kiv::util::LogMgr::force_destroy();

  KIV_LOG_CACHE(Debugger::Level_INFO, "before the file");
  ASSERT_EQ(kiv::tessor::shared::open_log_file(kiv::tessor::shared::MAIN_LOG_FILE_NAME), 0);
  const std::vector<std::string> line_arr = lines_of(_log_path);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(split(line_arr[0], '\t')[5], "before the file");
  EXPECT_EQ(split(line_arr[1], '\t')[3], "Log started");
}

TEST_F(LogFile, AnUnwritableLogsFolderGivesMinusOneWithoutThrowing) {
  ASSERT_EQ(::mkdir((_dir / "data").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((_dir / "data/Dranvek").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((_dir / "data/Dranvek/Kiv Tessor").c_str(), 0700), 0);
  // A regular file where the logs folder should be (refused also for root).
  { std::ofstream blocker(_dir / "data/Dranvek/Kiv Tessor/logs"); }
  kiv::test::LogCapture cap;
  int res = 0;
  EXPECT_NO_THROW(res = kiv::tessor::shared::open_log_file(kiv::tessor::shared::MAIN_LOG_FILE_NAME));
  EXPECT_EQ(res, -1);
  EXPECT_TRUE(cap.contains("open_log_file(): Cannot open"));
}

TEST_F(LogFile, TheHeaderGivesTheLocalDateAndTheRevision) {
  ASSERT_EQ(kiv::tessor::shared::open_log_file(kiv::tessor::shared::MAIN_LOG_FILE_NAME), 0);
  const std::time_t before = std::time(nullptr);
  kiv::tessor::shared::LogPrint::begin_log();
  const std::vector<std::string> line_arr = lines_of(_log_path);
  ASSERT_EQ(line_arr.size(), 3u);
  const std::vector<std::string> date_arr = split(line_arr[1], '\t');
  const std::vector<std::string> rev_arr = split(line_arr[2], '\t');
  EXPECT_EQ(date_arr[4], "INFO");
  EXPECT_EQ(rev_arr[4], "INFO");
  EXPECT_EQ(rev_arr[5], "svnrev: 73133");
  const std::string &date = date_arr[5];
  ASSERT_TRUE(std::regex_match(date, std::regex(R"(Date  : \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << date;
  // The local year of the moment before or after (a new year may begin between).
  const std::time_t after = std::time(nullptr);
  std::vector<std::string> year_arr;
  for (std::time_t t : {before, after}) {
    std::tm local = {};
    ::localtime_r(&t, &local);
    year_arr.push_back(std::to_string(local.tm_year + 1900));
  }
  EXPECT_TRUE(date.substr(8, 4) == year_arr[0] || date.substr(8, 4) == year_arr[1]) << date;
}

} // namespace
