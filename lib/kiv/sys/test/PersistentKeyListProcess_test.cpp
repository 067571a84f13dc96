#include "kiv/sys/PersistentKeyList.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

namespace kiv::sys::test {
namespace {

using kiv::test::ScopedEnv;
using kiv::test::TempDir;
using Pkl = PersistentKeyList;

// Starts the helper program writing count keys; the pid, or -1.
pid_t start_writer(int domain, const std::string &dir, const std::string &prefix, const std::string &value,
                   int count) {
  std::vector<std::string> args = {KIV_TEST_HELPER_KIV_SYS_HELPER, "set", std::to_string(domain), dir, prefix,
                                   value, std::to_string(count)};
  std::vector<char *> argv;
  for (std::string &arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

// Exit status of the process, or -1.
int wait_exit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    return -1;
  }
  return WEXITSTATUS(status);
}

class PersistentKeyListProcessTest : public ::testing::Test {
protected:
  PersistentKeyListProcessTest()
      : _user_env("KIV_REGISTRY_USER_ROOT", _user.path()), _machine_env("KIV_REGISTRY_MACHINE_ROOT", _machine.path()) {}

  TempDir _user;
  TempDir _machine;
  ScopedEnv _user_env;
  ScopedEnv _machine_env;
};

TEST_F(PersistentKeyListProcessTest, SettingsWrittenByOneProcessAreReadByAnother) {
  ASSERT_EQ(wait_exit(start_writer(Pkl::UserDomain_ANY, "audio", "machine", "m\n\xE9", 2)), 0);
  ASSERT_EQ(wait_exit(start_writer(Pkl::UserDomain_CURRENT, "audio", "user", "u\\", 1)), 0);
  ASSERT_EQ(wait_exit(start_writer(Pkl::UserDomain_CURRENT, "audio", "machine", "override", 1)), 0);

  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_dir_path("audio", false), 0);
  std::string out;
  EXPECT_EQ(list.get_value("machine0", out), 0);
  EXPECT_EQ(out, "override");
  EXPECT_EQ(list.get_value("machine1", out), 0);
  EXPECT_EQ(out, "m\n\xE9");
  EXPECT_EQ(list.get_value("user0", out), 0);
  EXPECT_EQ(out, "u\\");
  Pkl::ValueList keys;
  EXPECT_EQ(list.get_key_arr(keys), 0);
  EXPECT_EQ(keys, (Pkl::ValueList{"machine0", "machine1", "user0"}));
}

TEST_F(PersistentKeyListProcessTest, ProcessesWritingOneFolderAtOnceLoseNoValue) {
  constexpr int WRITER_CNT = 4;
  constexpr int KEY_CNT = 60;
  std::vector<pid_t> pid_arr;
  for (int w = 0; w < WRITER_CNT; ++w) {
    const std::string prefix = std::string("w").append(std::to_string(w)).append("_");
    pid_arr.push_back(start_writer(Pkl::UserDomain_CURRENT, "shared", prefix, "v", KEY_CNT));
  }
  for (const pid_t pid : pid_arr) {
    ASSERT_GT(pid, 0);
    EXPECT_EQ(wait_exit(pid), 0);
  }
  Pkl list("Dranvek", "Tessor", Pkl::UserDomain_CURRENT);
  ASSERT_EQ(list.set_dir_path("shared", false), 0);
  Pkl::ValueList keys;
  EXPECT_EQ(list.get_key_arr(keys), 0);
  EXPECT_EQ(keys.size(), std::size_t(WRITER_CNT * KEY_CNT));
}

} // namespace
} // namespace kiv::sys::test
