#pragma once

// Helpers of the pipe-port tests: a private, short runtime folder for the
// sockets, the peer program as a child process, and deadlines.

#include "test_support/RuntimeDir.h"
#include "test_support/TempDir.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kiv::task::ipctest {

using kiv::test::seconds_since;
using kiv::test::wait_until;
using kiv::test::Watchdog;

// The test's private runtime folder, with where the ports' sockets live.
class RuntimeDir : public kiv::test::RuntimeDir {
public:
  std::string pipes() const { return path() + "/kiv-pipes"; }
};

// The peer program as a child; killed (SIGKILL) and reaped on destruction.
class Peer {
public:
  explicit Peer(const std::vector<std::string> &args) {
    std::vector<std::string> all;
    all.push_back(KIV_TEST_HELPER_IPC_PEER);
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &arg : all) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      _pid = -1;
    }
  }
  ~Peer() { kill(); }
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  bool started() const { return _pid > 0; }

  void kill() {
    if (_pid > 0) {
      ::kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
    }
  }

  // The exit code once the peer ended by itself within the time; -1 when
  // it is still running (or was killed by a signal).
  int wait_exit(std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
    int status = 0;
    const bool ended = wait_until(
        [&] {
          return _pid > 0 && waitpid(_pid, &status, WNOHANG) == _pid;
        },
        deadline);
    if (!ended) {
      return -1;
    }
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

private:
  pid_t _pid = -1;
};

} // namespace kiv::task::ipctest
