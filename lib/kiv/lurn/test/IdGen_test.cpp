#include "kiv/lurn/IdGen.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using kiv::lurn::IdGen;

// Runs only inside the child started below, where no identifier was drawn.
TEST(IdGen, DISABLED_ChildFreshProcessStartsAtOne) {
  IdGen &gen = IdGen::use_instance();
  EXPECT_EQ(gen.get_latest_generated_id(), 0);
  EXPECT_EQ(gen.get_nbr_rem_id(), 2147483647);
  EXPECT_EQ(gen.get_id(), 1);
  EXPECT_EQ(gen.get_id(), 2);
  gen.set_id_counter(100);
  EXPECT_EQ(gen.get_id(), 100);
  EXPECT_EQ(gen.get_latest_generated_id(), 100);
  EXPECT_EQ(gen.get_nbr_rem_id(), 2147483647 - 100);
}

TEST(IdGen, FirstIdentifierOfAFreshProcessIsOne) {
  std::string exe(4096, '\0');
  const ssize_t len = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  ASSERT_GT(len, 0);
  exe.resize(static_cast<size_t>(len));
  std::string filter = "--gtest_filter=IdGen.DISABLED_ChildFreshProcessStartsAtOne";
  std::string also = "--gtest_also_run_disabled_tests";
  std::vector<char *> argv{exe.data(), filter.data(), also.data(), nullptr};
  std::vector<std::string> env_str;
  for (char **e = environ; *e != nullptr; ++e) {
    env_str.emplace_back(*e);
  }
  std::vector<char *> envp;
  for (std::string &s : env_str) {
    envp.push_back(s.data());
  }
  envp.push_back(nullptr);
  // The child's report shows that its test ran (a filter that matches
  // nothing also exits with 0).
  char out_path[] = "/tmp/kiv_idgen_child_XXXXXX";
  const int out_fd = ::mkstemp(out_path);
  ASSERT_GE(out_fd, 0);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  pid_t pid = 0;
  const int spawn_ret = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(out_fd);
  ASSERT_EQ(spawn_ret, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::ifstream in(out_path);
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ::unlink(out_path);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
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
