#include "kiv/odbg/Debugger.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/PersistentKeyList.h"
#include "kiv/sys/PersistentKeyListStore.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kiv::sys::test {
namespace {

namespace fs = std::filesystem;
using kiv::odbg::Debugger;
using kiv::test::LogCapture;
using kiv::test::read_file;
using kiv::test::ScopedEnv;
using kiv::test::TempDir;
using Pkl = PersistentKeyList;

// Both trees under temporary roots for the whole test.
class PersistentKeyListTest : public ::testing::Test {
protected:
  PersistentKeyListTest()
      : _user_env("KIV_REGISTRY_USER_ROOT", _user.path()), _machine_env("KIV_REGISTRY_MACHINE_ROOT", _machine.path()) {}

  std::string user_dir(const std::string &sub = "") const { return join(_user.path() + "/Dranvek/Tessor", sub); }
  std::string machine_dir(const std::string &sub = "") const {
    return join(_machine.path() + "/Dranvek/Tessor", sub);
  }

  static std::string join(const std::string &base, const std::string &sub) {
    return sub.empty() ? base : base + "/" + sub;
  }

  static void write_text(const std::string &path, const std::string &text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Number of entries below a folder, at any depth.
  static int count_entries(const std::string &path) {
    int n = 0;
    for (auto it = fs::recursive_directory_iterator(path); it != fs::recursive_directory_iterator(); ++it) {
      ++n;
    }
    return n;
  }

  TempDir _user;
  TempDir _machine;
  ScopedEnv _user_env;
  ScopedEnv _machine_env;
};

TEST_F(PersistentKeyListTest, ValueWithLineFeedBackslashAndHighByteIsStoredEscapedAndReadsBackUnchanged) {
  const std::string value = "line\n\\\xE9";
  {
    Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
    ASSERT_EQ(list.set_dir_path("audio", false), Err_CANNOT_OPEN_REGISTRY_KEY);
    EXPECT_EQ(list.set_value("key", value.c_str()), 0);
  }
  EXPECT_EQ(read_file(user_dir("audio/.values")), "key\tline\\n\\\\\\xE9\n");
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  EXPECT_EQ(list.set_dir_path("audio", false), 0);
  std::string out = "old";
  EXPECT_EQ(list.get_value("key", out), 0);
  EXPECT_EQ(out, value);
}

TEST_F(PersistentKeyListTest, KeysWithAnyBytesAreEscapedInTheFileAndListedUnescaped) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  const std::vector<std::string> keys = {"", "a\tb", "x/y", "\\", "caf\xC3\xA9"};
  for (const std::string &key : keys) {
    EXPECT_EQ(list.set_value(key, ("v" + key).c_str()), 0);
  }
  Pkl::ValueList listed;
  EXPECT_EQ(list.get_key_arr(listed), 0);
  EXPECT_EQ(listed, (Pkl::ValueList{"", "\\", "a\tb", "caf\xC3\xA9", "x/y"}));
  for (const std::string &key : keys) {
    std::string out;
    EXPECT_EQ(list.get_value(key, out), 0);
    EXPECT_EQ(out, "v" + key);
  }
  EXPECT_NE(read_file(user_dir(".values")).find("a\\tb\tva\\tb\n"), std::string::npos);
}

TEST_F(PersistentKeyListTest, EscapedValueOf4095BytesIsStoredAndOf4096Refused) {
  struct Case {
    std::string value;
    int expected;
  };
  const Case cases[] = {
      {std::string(4095, 'a'), 0},
      {std::string(4096, 'a'), Err_REGISTRY_VALUE_TOO_BIG},
      {std::string(1023, '\xE9') + "abc", 0},  // 4092 + 3 escaped bytes
      {std::string(1023, '\xE9') + "abcd", Err_REGISTRY_VALUE_TOO_BIG},
      {std::string(2047, '\n') + "a", 0},
      {std::string(2048, '\n'), Err_REGISTRY_VALUE_TOO_BIG},
  };
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  int idx = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(idx);
    const std::string key = std::string("k").append(std::to_string(idx++));
    EXPECT_EQ(list.set_value(key, c.value.c_str()), c.expected);
    std::string out = "untouched";
    if (c.expected == 0) {
      EXPECT_EQ(list.get_value(key, out), 0);
      EXPECT_EQ(out, c.value);
    } else {
      EXPECT_EQ(list.get_value(key, out), Err_CANNOT_READ_REGISTRY_VALUE);
      EXPECT_EQ(out, "untouched");
    }
  }
}

TEST_F(PersistentKeyListTest, CurrentUserReadsItsOwnTreeFirstAndFallsBackToTheMachineTree) {
  {
    Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
    ASSERT_EQ(machine.set_value("only_machine", "m1"), 0);
    ASSERT_EQ(machine.set_value("both", "m2"), 0);
    Pkl user("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
    ASSERT_EQ(user.set_value("both", "u2"), 0);
    ASSERT_EQ(user.set_value("only_user", "u3"), 0);
  }
  EXPECT_TRUE(fs::exists(machine_dir(".values")));
  EXPECT_TRUE(fs::exists(user_dir(".values")));

  Pkl user("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  std::string out;
  EXPECT_EQ(user.get_value("only_machine", out), 0);
  EXPECT_EQ(out, "m1");
  EXPECT_EQ(user.get_value("both", out), 0);
  EXPECT_EQ(out, "u2");
  EXPECT_EQ(user.get_value("only_user", out), 0);
  EXPECT_EQ(out, "u3");
  Pkl::ValueList keys;
  EXPECT_EQ(user.get_key_arr(keys), 0);
  EXPECT_EQ(keys, (Pkl::ValueList{"both", "only_machine", "only_user"}));

  // The machine-wide list never looks at the user's tree.
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  out = "untouched";
  EXPECT_EQ(machine.get_value("only_user", out), Err_CANNOT_READ_REGISTRY_VALUE);
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(machine.get_value("both", out), 0);
  EXPECT_EQ(out, "m2");
  EXPECT_EQ(machine.get_key_arr(keys), 0);
  EXPECT_EQ(keys, (Pkl::ValueList{"both", "only_machine"}));
}

TEST_F(PersistentKeyListTest, SubFoldersOfBothTreesAreListedOnceSorted) {
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  ASSERT_EQ(machine.set_dir_path("b", true), 0);
  ASSERT_EQ(machine.set_dir_path("shared", true), 0);
  Pkl user("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(user.set_dir_path("shared", true), 0);
  ASSERT_EQ(user.set_dir_path("a\tx", true), 0);
  ASSERT_EQ(user.set_dir_path("", false), 0);
  Pkl::SubDirList dirs;
  EXPECT_EQ(user.get_sub_dir_path_arr(dirs), 0);
  EXPECT_EQ(dirs, (Pkl::SubDirList{"a\tx", "b", "shared"}));
}

TEST_F(PersistentKeyListTest, MissingFolderIsNotOpenedWithoutCreateButSetValueCreatesIt) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  {
    LogCapture cap;
    EXPECT_EQ(list.set_dir_path("audio/devices", false), Err_CANNOT_OPEN_REGISTRY_KEY);
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines()[0].level, Debugger::Level_WARNING);
    EXPECT_EQ(cap.lines()[0].text, "open_keys(): Cannot open registry key \"audio/devices\"");
  }
  EXPECT_FALSE(fs::exists(user_dir("audio")));
  EXPECT_EQ(list.get_dir_path(), "audio/devices");

  EXPECT_EQ(list.set_value("rate", "44100"), 0);
  EXPECT_TRUE(fs::is_directory(user_dir("audio/devices")));
  Pkl other("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  EXPECT_EQ(other.set_dir_path("audio/devices", false), 0);
  std::string out;
  EXPECT_EQ(other.get_value("rate", out), 0);
  EXPECT_EQ(out, "44100");
}

TEST_F(PersistentKeyListTest, SetDirPathWithCreateMakesTheFolderInTheDomainTreeOnly) {
  Pkl user("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  EXPECT_EQ(user.set_dir_path("x/y", true), 0);
  EXPECT_TRUE(fs::is_directory(user_dir("x/y")));
  EXPECT_FALSE(fs::exists(machine_dir("x")));
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  EXPECT_EQ(machine.set_dir_path("m", true), 0);
  EXPECT_TRUE(fs::is_directory(machine_dir("m")));
  EXPECT_FALSE(fs::exists(user_dir("m")));
}

TEST_F(PersistentKeyListTest, UserTreeIsPrivateAndMachineTreeReadableByAll) {
  Pkl user("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(user.set_value("k", "v"), 0);
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  ASSERT_EQ(machine.set_value("k", "v"), 0);
  const auto mode = [](const std::string &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
  };
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(mode(user_dir()), 0700u & ~mask);
  EXPECT_EQ(mode(user_dir(".values")), 0600u);
  EXPECT_EQ(mode(machine_dir()), 0755u & ~mask);
  EXPECT_EQ(mode(machine_dir(".values")), 0644u);
}

TEST_F(PersistentKeyListTest, EraseDirRefusesTheCurrentFolderAndItsAncestors) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_dir_path("audio/devices", true), 0);
  ASSERT_EQ(list.set_value("k", "v"), 0);
  const int before = count_entries(_user.path());
  for (const char *path : {"audio/devices", "audio", "AUDIO/Devices", "Audio", ""}) {
    SCOPED_TRACE(path);
    LogCapture cap;
    EXPECT_EQ(list.erase_dir(path), Err_CANNOT_DELETE_REGISTRY_KEY);
    EXPECT_TRUE(cap.contains("erase_dir(): Cannot delete registry key"));
  }
  EXPECT_EQ(count_entries(_user.path()), before);
  std::string out;
  EXPECT_EQ(list.get_value("k", out), 0);
  EXPECT_EQ(out, "v");
}

TEST_F(PersistentKeyListTest, EraseDirRemovesAFolderWithEverythingBelowIt) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  for (const char *path : {"audio/dev/a", "audio/dev/b/c", "audio/devices", "audio/dev"}) {
    ASSERT_EQ(list.set_dir_path(path, true), 0);
    ASSERT_EQ(list.set_value("k", path), 0);
  }
  // "audio/dev" is a prefix of the current folder's text but not its parent.
  ASSERT_EQ(list.set_dir_path("audio/devices", false), 0);
  EXPECT_EQ(list.erase_dir("audio/dev"), 0);
  EXPECT_FALSE(fs::exists(user_dir("audio/dev")));
  EXPECT_TRUE(fs::exists(user_dir("audio/devices/.values")));
  Pkl::SubDirList dirs;
  ASSERT_EQ(list.set_dir_path("audio", false), 0);
  EXPECT_EQ(list.get_sub_dir_path_arr(dirs), 0);
  EXPECT_EQ(dirs, (Pkl::SubDirList{"devices"}));
}

TEST_F(PersistentKeyListTest, EraseDirOfAMissingFolderGivesTheOpenError) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_value("k", "v"), 0);
  LogCapture cap;
  EXPECT_EQ(list.erase_dir("nothing/here"), Err_CANNOT_OPEN_REGISTRY_KEY);
  EXPECT_TRUE(cap.contains("erase_dir(): Cannot open registry key "));
}

TEST_F(PersistentKeyListTest, EraseDirWorksInTheDomainTreeOnly) {
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  ASSERT_EQ(machine.set_dir_path("shared", true), 0);
  ASSERT_EQ(machine.set_value("k", "m"), 0);
  Pkl user("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(user.set_dir_path("shared", true), 0);
  ASSERT_EQ(user.set_value("k", "u"), 0);
  ASSERT_EQ(user.set_dir_path("", false), 0);
  EXPECT_EQ(user.erase_dir("shared"), 0);
  EXPECT_FALSE(fs::exists(user_dir("shared")));
  EXPECT_TRUE(fs::exists(machine_dir("shared/.values")));
}

TEST_F(PersistentKeyListTest, ClearKeysAndDirsLeavesAnEmptyCurrentFolder) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_dir_path("p/sub1/deep", true), 0);
  ASSERT_EQ(list.set_value("k", "v"), 0);
  ASSERT_EQ(list.set_dir_path("p/sub2", true), 0);
  ASSERT_EQ(list.set_dir_path("p", false), 0);
  ASSERT_EQ(list.set_value("a", "1"), 0);
  ASSERT_EQ(list.set_value("b", "2"), 0);
  EXPECT_EQ(list.clear_keys_and_dirs(), 0);
  EXPECT_TRUE(fs::is_directory(user_dir("p")));
  Pkl::ValueList keys;
  EXPECT_EQ(list.get_key_arr(keys), 0);
  EXPECT_TRUE(keys.empty());
  Pkl::SubDirList dirs;
  EXPECT_EQ(list.get_sub_dir_path_arr(dirs), 0);
  EXPECT_TRUE(dirs.empty());
  EXPECT_EQ(list.set_value("c", "3"), 0);
}

TEST_F(PersistentKeyListTest, ExistingMakerAndProductFoldersAreMatchedByTheirLettersWithoutRegardToCase) {
  struct Case {
    const char *maker_on_disk;
    const char *product_on_disk;
    bool reused;
  };
  const Case cases[] = {
      {"DRANVEK", "tessor", true},
      {"dran vek 2", "TES SOR", true}, // spaces and digits are left out
      {"Dran-vek", "Tessor", false},   // a hyphen must match a hyphen
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.maker_on_disk);
    TempDir root;
    ScopedEnv env("KIV_REGISTRY_USER_ROOT", root.path());
    const std::string existing = root.path() + "/" + c.maker_on_disk + "/" + c.product_on_disk;
    fs::create_directories(existing);
    Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
    EXPECT_EQ(list.set_value("k", "v"), 0);
    EXPECT_EQ(fs::exists(existing + "/.values"), c.reused);
    EXPECT_EQ(fs::exists(root.path() + "/Dranvek/Tessor/.values"), !c.reused);
  }
}

TEST_F(PersistentKeyListTest, DotAndDotDotAreOrdinaryFolderNamesInsideTheBase) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  for (const char *path : {"..", ".", "../..", "../x", ".hidden", "%2E", "a%b"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(list.set_dir_path(path, true), 0);
    ASSERT_EQ(list.set_value("k", path), 0);
  }
  // Nothing was made beside the base folder.
  std::vector<std::string> top;
  for (const auto &ent : fs::directory_iterator(_user.path())) {
    top.push_back(ent.path().filename().string());
  }
  EXPECT_EQ(top, std::vector<std::string>{"Dranvek"});
  EXPECT_EQ(fs::directory_iterator(_user.path() + "/Dranvek")->path().filename(), "Tessor");

  ASSERT_EQ(list.set_dir_path("", false), 0);
  Pkl::SubDirList dirs;
  EXPECT_EQ(list.get_sub_dir_path_arr(dirs), 0);
  EXPECT_EQ(dirs, (Pkl::SubDirList{"%2E", ".", "..", ".hidden", "a%b"}));
  for (const char *path : {"..", ".", "../..", "../x", ".hidden", "%2E", "a%b"}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(list.set_dir_path(path, false), 0);
    std::string out;
    EXPECT_EQ(list.get_value("k", out), 0);
    EXPECT_EQ(out, path);
  }
  ASSERT_EQ(list.set_dir_path("", false), 0);
  EXPECT_EQ(list.erase_dir(".."), 0);
  EXPECT_EQ(list.get_sub_dir_path_arr(dirs), 0);
  EXPECT_EQ(dirs, (Pkl::SubDirList{"%2E", ".", ".hidden", "a%b"}));
}

TEST_F(PersistentKeyListTest, EmptyComponentsAreRefusedAndCreateNothing) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  for (const char *path : {"a//b", "/a", "a/"}) {
    SCOPED_TRACE(path);
    LogCapture cap;
    EXPECT_EQ(list.set_dir_path(path, true), Err_CANNOT_OPEN_REGISTRY_KEY);
    EXPECT_TRUE(cap.contains("create_and_open_key(): Cannot create registry key "));
    EXPECT_EQ(list.set_value("k", "v"), Err_CANNOT_OPEN_REGISTRY_KEY);
  }
  EXPECT_FALSE(fs::exists(user_dir("a/.values")));
  EXPECT_FALSE(fs::exists(user_dir(".values")));
}

TEST_F(PersistentKeyListTest, LinksInsideTheTreeAreNotFollowed) {
  TempDir outside;
  fs::create_directories(user_dir());
  fs::create_directory_symlink(outside.path(), user_dir("link"));
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  EXPECT_EQ(list.set_dir_path("link", false), Err_CANNOT_OPEN_REGISTRY_KEY);
  EXPECT_EQ(list.set_value("k", "v"), Err_CANNOT_OPEN_REGISTRY_KEY);
  EXPECT_EQ(list.set_dir_path("link/sub", true), Err_CANNOT_OPEN_REGISTRY_KEY);
  ASSERT_EQ(list.set_dir_path("", false), 0);
  EXPECT_EQ(list.erase_dir("link"), Err_CANNOT_OPEN_REGISTRY_KEY);
  EXPECT_TRUE(fs::is_empty(outside.path()));
  EXPECT_TRUE(fs::is_symlink(user_dir("link")));
}

TEST_F(PersistentKeyListTest, EntriesNotMadeByAListAreNeitherListedNorErased) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_dir_path("a/b", true), 0);
  ASSERT_EQ(list.set_value("k", "v"), 0);
  for (const char *odd : {"a%2Fb/keep", ".odd/keep", "x%41/keep"}) {
    write_text(user_dir(odd), "mine");
  }
  write_text(user_dir("file"), "mine");
  ASSERT_EQ(list.set_dir_path("", false), 0);
  Pkl::SubDirList dirs;
  EXPECT_EQ(list.get_sub_dir_path_arr(dirs), 0);
  EXPECT_EQ(dirs, Pkl::SubDirList{"a"});
  EXPECT_EQ(list.clear_keys_and_dirs(), 0);
  EXPECT_FALSE(fs::exists(user_dir("a")));
  for (const char *odd : {"a%2Fb/keep", ".odd/keep", "x%41/keep", "file"}) {
    EXPECT_EQ(read_file(user_dir(odd)), "mine");
  }
}

TEST_F(PersistentKeyListTest, DamagedLinesOfAValuesFileAreSkippedAndLogged) {
  write_text(user_dir(".values"), "good\tvalue\n"
                                  "no tab here\n"
                                  "bad\x01\tbyte\n"
                                  "good\tsecond\n"
                                  "broken\tab\\qcd\n"
                                  "cut\tx\\x4\n" +
                                      std::string(6000, 'z') + "\tlong\n"
                                                               "last\twithout line feed");
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  LogCapture cap;
  std::string out;
  EXPECT_EQ(list.get_value("good", out), 0);
  EXPECT_EQ(out, "value");
  EXPECT_EQ(list.get_value("broken", out), 0);
  EXPECT_EQ(out, "ab"); // decoded up to the broken escape
  EXPECT_EQ(list.get_value("cut", out), 0);
  EXPECT_EQ(out, "x");
  EXPECT_EQ(list.get_value("last", out), 0);
  EXPECT_EQ(out, "without line feed");
  Pkl::ValueList keys;
  EXPECT_EQ(list.get_key_arr(keys), 0);
  EXPECT_EQ(keys, (Pkl::ValueList{"broken", "cut", "good", "last"}));
  EXPECT_TRUE(cap.contains("Line 2 of \"" + user_dir(".values") + "\" is damaged and skipped."));
  EXPECT_TRUE(cap.contains("Line 3 of "));
  EXPECT_TRUE(cap.contains("Line 4 of \"" + user_dir(".values") + "\" repeats a key and is skipped."));
  EXPECT_TRUE(cap.contains("Line 7 of "));

  // A rewrite keeps the sound lines only.
  EXPECT_EQ(list.set_value("good", "new"), 0);
  EXPECT_EQ(read_file(user_dir(".values")), "good\tnew\n"
                                            "broken\tab\\qcd\n"
                                            "cut\tx\\x4\n"
                                            "last\twithout line feed\n");
}

TEST_F(PersistentKeyListTest, EraseKeyRemovesTheKeyFromTheDomainTreeAndReportsAMissingOne) {
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  ASSERT_EQ(machine.set_value("k", "m"), 0);
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_value("k", "u"), 0);
  ASSERT_EQ(list.set_value("other", "o"), 0);
  EXPECT_EQ(list.erase_key("k"), 0);
  std::string out;
  EXPECT_EQ(list.get_value("k", out), 0);
  EXPECT_EQ(out, "m"); // the machine's value shows through
  EXPECT_EQ(read_file(user_dir(".values")), "other\to\n");
  LogCapture cap;
  EXPECT_EQ(list.erase_key("k"), Err_CANNOT_DELETE_REGISTRY_VALUE);
  EXPECT_TRUE(cap.contains("delete_value(): Cannot delete registry value k in key "));
}

TEST_F(PersistentKeyListTest, FailedWritesAndErasuresReturnTheirCodes) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_dir_path("gone", true), 0);
  ASSERT_EQ(list.set_value("k", "v"), 0);
  // Another list erases the folder while this one holds it open.
  Pkl other("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(other.erase_dir("gone"), 0);
  {
    LogCapture cap;
    EXPECT_EQ(list.set_value("k", "v2"), Err_CANNOT_WRITE_REGISTRY_VALUE);
    EXPECT_TRUE(cap.contains("write_value(): Cannot write registry value k in key "));
  }
  {
    LogCapture cap;
    EXPECT_EQ(list.erase_key("k"), Err_CANNOT_DELETE_REGISTRY_VALUE);
    EXPECT_TRUE(cap.contains("delete_value(): Cannot delete registry value k in key "));
  }
  EXPECT_FALSE(fs::exists(user_dir("gone")));
}

TEST_F(PersistentKeyListTest, WriteToAUserTreeThatCannotBeMadeIsReportedWhenTheMachineTreeIsOpen) {
  Pkl machine("Dranvek", "Tessor", Pkl::UserDomain_ANY);
  ASSERT_EQ(machine.set_value("k", "m"), 0);
  TempDir blocked;
  write_text(blocked.path() + "/file", "x");
  ScopedEnv env("KIV_REGISTRY_USER_ROOT", blocked.path() + "/file/root");
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  LogCapture cap;
  EXPECT_EQ(list.set_value("k", "u"), Err_CANNOT_WRITE_REGISTRY_VALUE);
  EXPECT_TRUE(cap.contains("create_and_open_key(): Cannot create registry key "));
  EXPECT_TRUE(cap.contains("write_value(): Registry key " + blocked.path() +
                           "/file/root/Dranvek/Tessor does not exist or hasn't the writing rights."));
  std::string out;
  EXPECT_EQ(list.get_value("k", out), 0);
  EXPECT_EQ(out, "m");
}

TEST_F(PersistentKeyListTest, TwoListsOnOneFolderSeeEachOthersValues) {
  Pkl a("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  Pkl b("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(a.set_value("from_a", "1"), 0);
  ASSERT_EQ(b.set_value("from_b", "2"), 0);
  ASSERT_EQ(a.set_value("from_a", "3"), 0);
  std::string out;
  EXPECT_EQ(b.get_value("from_a", out), 0);
  EXPECT_EQ(out, "3");
  EXPECT_EQ(a.get_value("from_b", out), 0);
  EXPECT_EQ(out, "2");
}

TEST_F(PersistentKeyListTest, NullValueIsStoredAsEmptyText) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  EXPECT_EQ(list.set_value("k", nullptr), 0);
  std::string out = "x";
  EXPECT_EQ(list.get_value("k", out), 0);
  EXPECT_EQ(out, "");
}

TEST(PersistentKeyListSyntax, ChecksOfKeysPathsAndRootNames) {
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  EXPECT_TRUE(list.is_key_syntax_valid("a b~/\\"));
  EXPECT_TRUE(list.is_key_syntax_valid(""));
  EXPECT_FALSE(list.is_key_syntax_valid("a\tb"));
  EXPECT_FALSE(list.is_key_syntax_valid("\xE9"));

  struct PathCase {
    const char *path;
    bool valid;
  };
  for (const PathCase &c : {PathCase{"", true}, PathCase{"a/b c", true}, PathCase{"/a", false},
                            PathCase{"a/", false}, PathCase{"a\nb", false}}) {
    SCOPED_TRACE(c.path);
    LogCapture cap;
    EXPECT_EQ(list.is_absolute_path_syntax_valid(c.path), c.valid);
    EXPECT_EQ(cap.contains(std::string("is_absolute_path_syntax_valid(): path is invalid : ") + c.path), !c.valid);
  }

  struct RootCase {
    const char *name;
    bool valid;
  };
  for (const RootCase &c : {RootCase{"Dranvek", true}, RootCase{"-", true}, RootCase{"123", false},
                            RootCase{"", false}, RootCase{"a\\b", false}, RootCase{"a?", false},
                            RootCase{"a/b", false}, RootCase{"a*", false}, RootCase{"a\x01", false},
                            RootCase{"Kiv Tessor 2", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Pkl::is_root_elt_syntax_valid(c.name), c.valid);
  }

  char c = 'Q';
  EXPECT_TRUE(Pkl::check_and_project_char(c));
  EXPECT_EQ(c, 'q');
  c = '-';
  EXPECT_TRUE(Pkl::check_and_project_char(c));
  c = '7';
  EXPECT_FALSE(Pkl::check_and_project_char(c));
  EXPECT_EQ(c, '7');
}

TEST(PersistentKeyListStore, RootsComeFromTheOverridesThenXdgThenHome) {
  TempDir dir;
  {
    ScopedEnv user("KIV_REGISTRY_USER_ROOT", dir / "user");
    ScopedEnv machine("KIV_REGISTRY_MACHINE_ROOT", dir / "machine");
    EXPECT_EQ(PersistentKeyListStore::get_root_path(0), dir / "user");
    EXPECT_EQ(PersistentKeyListStore::get_root_path(1), dir / "machine");
  }
  ScopedEnv user("KIV_REGISTRY_USER_ROOT", "");
  ScopedEnv machine("KIV_REGISTRY_MACHINE_ROOT", "");
  ScopedEnv home("HOME", dir / "home");
  EXPECT_EQ(PersistentKeyListStore::get_root_path(1), "/etc/xdg");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", dir / "xdg");
    EXPECT_EQ(PersistentKeyListStore::get_root_path(0), dir / "xdg");
  }
  ScopedEnv xdg("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(PersistentKeyListStore::get_root_path(0), dir / "home/.config");
}

TEST(PersistentKeyListStore, StoredFolderNamesAreNeverDotsAndDecodeBack) {
  struct Case {
    std::string name;
    std::string stored;
  };
  const Case cases[] = {
      {"plain", "plain"}, {".", "%2E"},         {"..", "%2E."},      {".a.", "%2Ea."},
      {"a/b", "a%2Fb"},   {"50%", "50%25"},     {std::string("a\0b", 3), "a%00b"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(PersistentKeyListStore::encode_name(c.name), c.stored);
    std::string back;
    EXPECT_EQ(PersistentKeyListStore::decode_name(back, c.stored), c.name.find('/') == std::string::npos);
    if (c.name.find('/') == std::string::npos) {
      EXPECT_EQ(back, c.name);
    }
  }
  EXPECT_EQ(PersistentKeyListStore::encode_name(""), "");
  for (const char *bad : {"", ".values", "..", "%41", "%2e", "%2", "%", "a%zz", "a%2Fb"}) {
    SCOPED_TRACE(bad);
    std::string back = "untouched";
    EXPECT_FALSE(PersistentKeyListStore::decode_name(back, bad));
    EXPECT_EQ(back, "untouched");
  }
}

} // namespace
} // namespace kiv::sys::test
