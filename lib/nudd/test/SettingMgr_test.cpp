#include "test_support/SettingClientRecorder.h"

#include "nudd/SettingMgr.h"
#include "sys_win32/PersistentKeyList.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using nudd::SettingMgr;

namespace {

class SettingMgrTest : public ::testing::Test {
protected:
  kiv::test::TempDir _files;
  kiv::test::TempDir _user;
  kiv::test::TempDir _machine;
  kiv::test::ScopedEnv _user_env{"KIV_REGISTRY_USER_ROOT", _user.path()};
  kiv::test::ScopedEnv _machine_env{"KIV_REGISTRY_MACHINE_ROOT", _machine.path()};
};

using SettingMgrAutoload = SettingMgrTest;
using SettingMgrFile = SettingMgrTest;

void write_file(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

} // namespace

TEST(SettingMgr, TheSectionIsTheMangledNameAndTheVersionHasTwoDecimals) {
  SettingMgr mgr;
  EXPECT_EQ(mgr.use_autoload(), nullptr);
  EXPECT_EQ(mgr.init("Kiv Tiny-FX", 1.22, "Dranvek"), 0);
  EXPECT_EQ(mgr.get_section_name(), "Kiv_Tiny_FX_config_section");
  EXPECT_EQ(mgr.get_version(), "1.22");
  EXPECT_NE(mgr.use_autoload(), nullptr);
  mgr.restore();
  EXPECT_EQ(mgr.use_autoload(), nullptr);
  EXPECT_EQ(mgr.get_section_name(), "");
}

TEST_F(SettingMgrFile, ASavedFileHoldsTheVersionThenTheClientsAndLoadsBack) {
  SettingMgr mgr;
  mgr.init("Kiv Tiny", 2.0, "Dranvek");
  const std::string path = _files / "tiny.txt";
  ASSERT_EQ(mgr.save_settings(path), 0);
  EXPECT_EQ(kiv::test::read_file(path), "Kiv_Tiny_config_section =\n{\n   version = 2.00\n}\n");
  EXPECT_EQ(mgr.load_settings(path), 0);

  SettingClientRecorder client("parameter_reorder_map", "2_Drive");
  mgr.register_client(client);
  ASSERT_EQ(mgr.save_settings(path), 0);
  EXPECT_EQ(kiv::test::read_file(path),
            "Kiv_Tiny_config_section =\n{\n   version = 2.00\n   parameter_reorder_map = 2_Drive\n}\n");
  EXPECT_EQ(mgr.load_settings(path), 0);
  EXPECT_EQ(client._loaded, std::vector<std::string>{"2_Drive"});
}

TEST_F(SettingMgrFile, AnotherPluginsFileIsRefusedBeforeAnyClient) {
  SettingMgr other;
  other.init("Other Synth", 1.0, "Dranvek");
  const std::string path = _files / "other.txt";
  ASSERT_EQ(other.save_settings(path), 0);
  SettingMgr mgr;
  mgr.init("Kiv Tiny", 1.22, "Dranvek");
  SettingClientRecorder client("a", "1");
  mgr.register_client(client);
  EXPECT_EQ(mgr.load_settings(path), -3071);
  EXPECT_TRUE(client._loaded.empty());
  // An empty group of the right name is accepted.
  write_file(path, "Kiv_Tiny_config_section = { }\n");
  EXPECT_EQ(mgr.load_settings(path), 0);
  EXPECT_EQ(client._loaded.size(), 1u);
}

TEST_F(SettingMgrAutoload, TheLatestFileIsLoadedWhenAutoloadingIsOn) {
  SettingMgr first;
  first.init("Kiv Tiny", 1.22, "Dranvek");
  SettingClientRecorder saver("a", "saved value");
  first.register_client(saver);
  const std::string path = _files / "my settings.txt";
  ASSERT_EQ(first.save_settings(path), 0);
  EXPECT_FALSE(first.use_autoload()->is_latest_config_file_existing());
  EXPECT_EQ(first.use_autoload()->set_latest_config_file(path), 0);
  EXPECT_EQ(first.use_autoload()->enable_latest_config_file_autoloading(true), 0);
  EXPECT_TRUE(first.use_autoload()->is_latest_config_file_autoloading_enabled());

  // The next instance of the plug-in.
  SettingMgr next;
  next.init("Kiv Tiny", 1.22, "Dranvek");
  SettingClientRecorder loader("a", "");
  next.register_client(loader);
  EXPECT_EQ(next.use_autoload()->get_latest_config_file(), path);
  EXPECT_EQ(next.use_autoload()->execute_autoloading(), 0);
  EXPECT_EQ(loader._loaded, std::vector<std::string>{"saved value"});

  // Another plug-in of the maker has keys of its own.
  SettingMgr other;
  other.init("Other Synth", 1.0, "Dranvek");
  EXPECT_EQ(other.use_autoload()->get_latest_config_file(), "");
  EXPECT_EQ(other.use_autoload()->execute_autoloading(), 0);
}

TEST_F(SettingMgrAutoload, AValueStartingWithZeroOrNothingStoredLoadsNothing) {
  SettingMgr mgr;
  mgr.init("Kiv Tiny", 1.22, "Dranvek");
  SettingClientRecorder client("a", "");
  mgr.register_client(client);
  EXPECT_EQ(mgr.use_autoload()->execute_autoloading(), 0);
  const std::string path = _files / "s.txt";
  ASSERT_EQ(mgr.save_settings(path), 0);
  mgr.use_autoload()->set_latest_config_file(path);
  for (const char *value : {"0", "0 but true", ""}) {
    sys::PersistentKeyList keys("Dranvek/Kiv Tiny/Autoload/", true);
    ASSERT_EQ(keys.set_key("LatestConfigAutoload", value), 0);
    EXPECT_FALSE(mgr.use_autoload()->is_latest_config_file_autoloading_enabled()) << value;
    EXPECT_EQ(mgr.use_autoload()->execute_autoloading(), 0) << value;
  }
  EXPECT_TRUE(client._loaded.empty());
}

TEST_F(SettingMgrAutoload, AVanishedLatestFileAnswersTheLoadCode) {
  SettingMgr mgr;
  mgr.init("Kiv Tiny", 1.22, "Dranvek");
  mgr.use_autoload()->set_latest_config_file(_files / "gone.txt");
  mgr.use_autoload()->enable_latest_config_file_autoloading(true);
  EXPECT_EQ(mgr.use_autoload()->execute_autoloading(), -1020);
  // A name that would leave the key root is refused, not thrown.
  SettingMgr odd;
  odd.init("..", 1.0, "Dranvek");
  EXPECT_EQ(odd.use_autoload()->set_latest_config_file("x"), -1);
  EXPECT_FALSE(odd.use_autoload()->is_latest_config_file_existing());
  EXPECT_EQ(odd.use_autoload()->execute_autoloading(), 0);
}
