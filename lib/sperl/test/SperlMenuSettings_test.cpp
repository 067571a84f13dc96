#include "sperl/PersistentMouseSettings.h"
#include "sys_win32/PersistentKeyList.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SperlMenuMouseSettings : public ::testing::Test {
protected:
  kiv::test::TempDir _user;
  kiv::test::TempDir _machine;
  kiv::test::ScopedEnv _user_env{"KIV_REGISTRY_USER_ROOT", _user.path()};
  kiv::test::ScopedEnv _machine_env{"KIV_REGISTRY_MACHINE_ROOT", _machine.path()};

  static void store(const std::string &text) {
    sys::PersistentKeyList list("Dranvek/Mouse Test", true);
    ASSERT_EQ(list.set_key("MouseCompatibility", text), 0);
  }
  static std::string stored() {
    sys::PersistentKeyList list("Dranvek/Mouse Test", true);
    std::string text;
    list.get_key("MouseCompatibility", text);
    return text;
  }
  static int read_again() {
    sperl::PersistentMouseSettings &settings = sperl::PersistentMouseSettings::get_instance();
    settings.set_base_path("Dranvek/Mouse Test");
    return settings.update_mouse_behaviour();
  }
};

TEST_F(SperlMenuMouseSettings, StoredValuesOutOfRangeReadZeroAndRewriteZero) {
  for (const char *bad : {"7", "-1", "1x", "", " 1", "01x", "2", "10"}) {
    store(bad);
    EXPECT_EQ(read_again(), 0) << bad;
    EXPECT_EQ(stored(), "0") << bad;
  }
}

TEST_F(SperlMenuMouseSettings, AMissingValueReadsZeroAndIsWritten) {
  EXPECT_EQ(read_again(), 0);
  EXPECT_EQ(stored(), "0");
}

TEST_F(SperlMenuMouseSettings, LeadingZerosParseAsTheNumber) {
  store("01");
  EXPECT_EQ(read_again(), 1);
  store("00");
  EXPECT_EQ(read_again(), 0);
  EXPECT_EQ(stored(), "00");
}

TEST_F(SperlMenuMouseSettings, AStoredOneSelectsCompatibleTracking) {
  store("1");
  EXPECT_EQ(read_again(), 1);
  EXPECT_EQ(sperl::PersistentMouseSettings::get_instance().get_mouse_behaviour(), 1);
  sperl::PersistentMouseSettings::get_instance().set_mouse_behaviour(0);
  EXPECT_EQ(stored(), "0");
  EXPECT_EQ(sperl::PersistentMouseSettings::get_instance().get_mouse_behaviour(), 0);
}

} // namespace
