#include "test_support/SettingClientRecorder.h"

#include "basic/SettingMgrInterface.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using basic::SettingMgrInterface;

namespace {

void write_file(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> folder_entries(const std::string &dir) {
  std::vector<std::string> out;
  for (const auto &e : std::filesystem::directory_iterator(dir)) {
    out.push_back(e.path().filename().string());
  }
  return out;
}

} // namespace

TEST(SettingMgrInterface, ATwiceRegisteredClientNeedsTwoUnregistrations) {
  SettingMgrInterface mgr;
  SettingClientRecorder a("a", "1");
  SettingClientRecorder b("b", "2");
  EXPECT_EQ(mgr.register_client(a), 0);
  EXPECT_EQ(mgr.register_client(a), -1023);
  EXPECT_EQ(mgr.unregister_client(a), -1021);
  EXPECT_EQ(mgr.unregister_client(a), 0);
  EXPECT_EQ(mgr.unregister_client(a), -1022);
  EXPECT_EQ(mgr.unregister_client(b), -1022);
  EXPECT_EQ(mgr.register_client(b), 0);
  EXPECT_EQ(mgr.unregister_all_clients(), 0);
  EXPECT_EQ(mgr.unregister_client(b), -1022);
}

TEST(SettingMgrInterface, ClientsSaveAndLoadInRegistrationOrder) {
  kiv::test::TempDir dir;
  SettingMgrInterface mgr;
  SettingClientRecorder a("midi", "USB port, 1");
  SettingClientRecorder b("order", "2_Drive");
  mgr.register_client(a);
  mgr.register_client(b);
  ASSERT_EQ(mgr.save_settings(dir / "s.txt"), 0);
  EXPECT_EQ(kiv::test::read_file(dir / "s.txt"), "Default =\n{\n   midi = \"USB port, 1\"\n   order = 2_Drive\n}\n");
  EXPECT_EQ(mgr.load_settings(dir / "s.txt"), 0);
  EXPECT_EQ(a._loaded, std::vector<std::string>{"USB port, 1"});
  EXPECT_EQ(b._loaded, std::vector<std::string>{"2_Drive"});
  // No temporary file is left beside it.
  EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"s.txt"});
}

TEST(SettingMgrInterface, AFailingClientStopsTheRestAndTheOldFileStays) {
  kiv::test::TempDir dir;
  write_file(dir / "s.txt", "old");
  SettingMgrInterface mgr;
  SettingClientRecorder a("a", "1");
  SettingClientRecorder b("b", "2");
  SettingClientRecorder c("c", "3");
  mgr.register_client(a);
  mgr.register_client(b);
  mgr.register_client(c);
  b._save_answer = -7;
  EXPECT_EQ(mgr.save_settings(dir / "s.txt"), -7);
  EXPECT_EQ(c._nbr_saves, 0);
  b._throw_flag = true;
  EXPECT_EQ(mgr.save_settings(dir / "s.txt"), -1);
  EXPECT_EQ(kiv::test::read_file(dir / "s.txt"), "old");
  b._throw_flag = false;
  b._save_answer = 0;
  ASSERT_EQ(mgr.save_settings(dir / "s.txt"), 0);
  b._load_answer = -9;
  EXPECT_EQ(mgr.load_settings(dir / "s.txt"), -9);
  EXPECT_EQ(a._loaded.size(), 1u);
  EXPECT_TRUE(c._loaded.empty());
}

TEST(SettingMgrInterface, AFileThatCannotBePutInPlaceKeepsWhatWasThere) {
  kiv::test::TempDir dir;
  SettingMgrInterface mgr;
  std::filesystem::create_directory(dir / "taken");
  write_file(dir / "taken/inner", "x");
  EXPECT_EQ(mgr.save_settings(dir / "taken"), -1018);
  EXPECT_EQ(kiv::test::read_file(dir / "taken/inner"), "x");
  EXPECT_EQ(mgr.save_settings(dir / "missing/s.txt"), -1018);
  EXPECT_EQ(folder_entries(dir.path()), std::vector<std::string>{"taken"});
}

TEST(SettingMgrInterface, UnreadableOrMalformedFilesAnswerTheirCodes) {
  kiv::test::TempDir dir;
  SettingMgrInterface mgr;
  SettingClientRecorder a("a", "1");
  mgr.register_client(a);
  struct Case {
    const char *text;
    int code;
  };
  const Case cases[] = {
      {"", -1024},
      {"// nothing but a comment\n", -1024},
      {"s = { a = 1\n", -1024 - 1020},
      {"s = text\n", -1016},
      {"s = { x y }\n", -1016},
      {"a = 1 b = 2\n", -1024 - 1015},
  };
  for (const Case &c : cases) {
    write_file(dir / "s.txt", c.text);
    EXPECT_EQ(mgr.load_settings(dir / "s.txt"), c.code) << c.text;
  }
  EXPECT_EQ(mgr.load_settings(dir / "none.txt"), -1020);
  EXPECT_EQ(mgr.load_settings(dir.path()), -1019);
  // An empty group reads back as a data key with an empty list: a group.
  write_file(dir / "s.txt", "s = { }\n");
  EXPECT_EQ(mgr.load_settings(dir / "s.txt"), 0);
  ASSERT_EQ(a._loaded.size(), 1u);
  EXPECT_EQ(a._loaded[0], "");
}

TEST(SettingMgrInterface, HostileFilesAreRefusedWithoutCrashOrHugeReads) {
  kiv::test::TempDir dir;
  SettingMgrInterface mgr;
  std::string deep;
  for (int i = 0; i < 50000; ++i) {
    deep += "g = { ";
  }
  deep += "a = 1";
  for (int i = 0; i < 50000; ++i) {
    deep += " }";
  }
  write_file(dir / "deep.txt", deep);
  EXPECT_EQ(mgr.load_settings(dir / "deep.txt"), -1024 - 1019);
  {
    std::ofstream big(dir / "big.txt");
    big << "s = {\n";
  }
  std::filesystem::resize_file(dir / "big.txt", SettingMgrInterface::MAX_FILE_LEN + 1);
  EXPECT_EQ(mgr.load_settings(dir / "big.txt"), -1019);
}
