#include "kiv/lurn/IdGen.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using kiv::lurn::IdGen;

constexpr const char *CHILD_ENV = "KIV_IDGEN_FRESH_CHILD";
constexpr int CHILD_OK = 42;

// In the child started below, before any test and before anything drew an
// identifier: checks the fresh counter and leaves with CHILD_OK when it
// holds (a status no test program ends with).
[[maybe_unused]] const int s_child_check = [] {
  if (std::getenv(CHILD_ENV) == nullptr) {
    return 0;
  }
  IdGen &gen = IdGen::use_instance();
  bool ok = gen.get_latest_generated_id() == 0 && gen.get_nbr_rem_id() == 2147483647;
  ok = ok && gen.get_id() == 1 && gen.get_id() == 2;
  gen.set_id_counter(100);
  ok = ok && gen.get_id() == 100 && gen.get_latest_generated_id() == 100;
  ok = ok && gen.get_nbr_rem_id() == 2147483647 - 100;
  std::_Exit(ok ? CHILD_OK : 3);
}();

TEST(IdGen, FirstIdentifierOfAFreshProcessIsOne) {
  std::string exe(4096, '\0');
  const ssize_t len = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  ASSERT_GT(len, 0);
  exe.resize(static_cast<size_t>(len));
  std::vector<char *> argv{exe.data(), nullptr};
  std::vector<std::string> env_str{std::string(CHILD_ENV) + "=1"};
  for (char **e = environ; *e != nullptr; ++e) {
    env_str.emplace_back(*e);
  }
  std::vector<char *> envp;
  for (std::string &s : env_str) {
    envp.push_back(s.data());
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), CHILD_OK);
}

TEST(IdGen, ValidityAndLimits) {
  EXPECT_FALSE(IdGen::is_valid(0));
  EXPECT_FALSE(IdGen::is_valid(-1));
  EXPECT_FALSE(IdGen::is_valid(IdGen::get_invalid_id()));
  EXPECT_TRUE(IdGen::is_valid(1));
  EXPECT_TRUE(IdGen::is_valid(IdGen::get_max_id()));
  EXPECT_EQ(IdGen::get_invalid_id(), -1);
  EXPECT_EQ(IdGen::get_max_id(), 2147483647);
}

TEST(IdGen, EightThreadsNeverDrawTheSameIdentifier) {
  IdGen &gen = IdGen::use_instance();
  constexpr int nbr_thr = 8;
  constexpr int nbr_per_thr = 100000 / nbr_thr;
  std::vector<std::vector<std::int32_t>> drawn(nbr_thr);
  std::vector<std::thread> thr_arr;
  for (int t = 0; t < nbr_thr; ++t) {
    thr_arr.emplace_back([&gen, &drawn, t] {
      drawn[t].reserve(nbr_per_thr);
      for (int k = 0; k < nbr_per_thr; ++k) {
        drawn[t].push_back(gen.get_id());
      }
    });
  }
  for (std::thread &thr : thr_arr) {
    thr.join();
  }
  std::vector<std::int32_t> all;
  for (const auto &v : drawn) {
    // Each thread sees its own identifiers increase.
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
    all.insert(all.end(), v.begin(), v.end());
  }
  ASSERT_EQ(all.size(), 100000u);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_TRUE(IdGen::is_valid(all.front()));
}

} // namespace
