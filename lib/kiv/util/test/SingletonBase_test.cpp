#include "kiv/util/SingletonBase.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

class SlowService : public kiv::util::SingletonBase<SlowService> {
public:
  static std::atomic<int> nbr_built;

  SlowService() {
    ++nbr_built;
    // Widens the window in which a second first call could slip in.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
};
std::atomic<int> SlowService::nbr_built{0};

TEST(SingletonBase, TwoFirstCallsAtOnceGetOneInstanceBuiltOnce) {
  std::atomic<int> ready{0};
  SlowService *found[2] = {nullptr, nullptr};
  std::thread thread_arr[2];
  for (int t = 0; t < 2; ++t) {
    thread_arr[t] = std::thread([&ready, &found, t] {
      ++ready;
      while (ready.load() < 2) {
        std::this_thread::yield();
      }
      found[t] = &SlowService::use_instance();
    });
  }
  for (auto &thread : thread_arr) {
    thread.join();
  }
  ASSERT_NE(nullptr, found[0]);
  EXPECT_EQ(found[0], found[1]);
  EXPECT_EQ(1, SlowService::nbr_built.load());
  EXPECT_EQ(found[0], &SlowService::use_instance());
  EXPECT_EQ(1, SlowService::nbr_built.load());
}

class FailingOnce : public kiv::util::SingletonBase<FailingOnce> {
public:
  static int nbr_tries;

  FailingOnce() {
    if (nbr_tries++ == 0) {
      throw std::runtime_error("not yet");
    }
  }
};
int FailingOnce::nbr_tries = 0;

TEST(SingletonBase, AFailedConstructionIsTriedAgainByTheNextCall) {
  EXPECT_THROW(FailingOnce::use_instance(), std::runtime_error);
  FailingOnce &instance = FailingOnce::use_instance();
  EXPECT_EQ(&instance, &FailingOnce::use_instance());
  EXPECT_EQ(2, FailingOnce::nbr_tries);
}

// Destructors write to this descriptor, in a child process that exits.
int g_report_fd = -1;

void report(const char *txt) {
  if (g_report_fd >= 0) {
    (void)!write(g_report_fd, txt, std::char_traits<char>::length(txt));
  }
}

class Inner : public kiv::util::SingletonBase<Inner> {
public:
  ~Inner() override { report("inner "); }
};

class Outer : public kiv::util::SingletonBase<Outer> {
public:
  // Uses Inner while being built: Inner must outlive it.
  Outer() { Inner::use_instance(); }
  ~Outer() override { report("outer "); }
};

class Late : public kiv::util::SingletonBase<Late> {
public:
  ~Late() override { report("late "); }
};

TEST(SingletonBase, InstancesAreDeletedAtExitNewestFirst) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  const pid_t pid = fork();
  ASSERT_NE(-1, pid);
  if (pid == 0) {
    close(fds[0]);
    g_report_fd = fds[1];
    Outer::use_instance();
    Late::use_instance();
    std::exit(0);
  }
  close(fds[1]);
  std::string txt;
  char buf[64];
  // Ends when the child exits and its end of the pipe closes; a child that
  // hangs is killed after 10 s.
  bool ended = false;
  pollfd pfd{fds[0], POLLIN, 0};
  while (poll(&pfd, 1, 10000) > 0) {
    const ssize_t nbr = read(fds[0], buf, sizeof(buf));
    if (nbr <= 0) {
      ended = true;
      break;
    }
    txt.append(buf, size_t(nbr));
  }
  close(fds[0]);
  if (!ended) {
    kill(pid, SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ("late outer inner ", txt);
}

} // namespace
