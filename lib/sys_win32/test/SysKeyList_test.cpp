#include "sys_win32/PersistentKeyList.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

class SysKeyList : public ::testing::Test {
protected:
  kiv::test::TempDir _user;
  kiv::test::TempDir _machine;
  kiv::test::ScopedEnv _user_env{"KIV_REGISTRY_USER_ROOT", _user.path()};
  kiv::test::ScopedEnv _machine_env{"KIV_REGISTRY_MACHINE_ROOT", _machine.path()};
};

std::string open_error(const std::string &path, bool create) {
  try {
    sys::PersistentKeyList list(path, create);
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

} // namespace

TEST_F(SysKeyList, AValueWrittenIsReadBackByANewList) {
  {
    sys::PersistentKeyList list("Dranvek/Kiv Tiny/Autoload/", true);
    EXPECT_EQ(list.set_key("LatestConfigFile", "/home/u/my settings.txt"), 0);
  }
  sys::PersistentKeyList list("Dranvek/Kiv Tiny/Autoload", false);
  std::string text = "old";
  EXPECT_EQ(list.get_key("LatestConfigFile", text), 0);
  EXPECT_EQ(text, "/home/u/my settings.txt");
  EXPECT_EQ(list.get_key("Missing", text), -1);
  EXPECT_EQ(text, "");
}

TEST_F(SysKeyList, ADoubledSlashOpensTheSameFolder) {
  {
    sys::PersistentKeyList list("Dranvek/Kiv Tiny", true);
    EXPECT_EQ(list.set_key("a", "1"), 0);
  }
  sys::PersistentKeyList list("Dranvek//Kiv Tiny//", false);
  std::string text;
  EXPECT_EQ(list.get_key("a", text), 0);
  EXPECT_EQ(text, "1");
}

TEST_F(SysKeyList, TextsOf1024BytesOrWithAZeroAreRefusedUnwritten) {
  sys::PersistentKeyList list("Dranvek/Kiv Tiny", true);
  EXPECT_EQ(list.set_key("k", std::string(1023, '\xe9')), 0);
  std::string text;
  EXPECT_EQ(list.get_key("k", text), 0);
  EXPECT_EQ(text.size(), 1023u);
  EXPECT_EQ(list.set_key("k", std::string(1024, 'a')), -1);
  EXPECT_EQ(list.set_key("k", std::string("a\0b", 3)), -1);
  EXPECT_EQ(list.get_key("k", text), 0);
  EXPECT_EQ(text, std::string(1023, '\xe9'));
}

TEST_F(SysKeyList, AMissingPathCannotBeOpenedWithoutCreating) {
  EXPECT_EQ(open_error("Dranvek/Nobody", false), "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.");
}

TEST_F(SysKeyList, PathsThatCouldLeaveTheRootAreRefused) {
  for (const char *path : {"Dranvek/../../etc", "Dranvek/./x", "/Dranvek/x", "..", "Dranvek/a\\b", "", "Dranvek/a\nb"}) {
    EXPECT_EQ(open_error(path, true), "sys::PersistentKeyList::PersistentKeyList () : Cannot create path.") << path;
    EXPECT_EQ(open_error(path, false), "sys::PersistentKeyList::PersistentKeyList () : Cannot open path.") << path;
  }
  // Nothing was made outside the user root.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(_user.path()).parent_path() / "etc"));
}
