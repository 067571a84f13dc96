#include "test_support/XvfbServer.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv::test {

namespace {

std::string &use_display_name() {
  static std::string name;
  return name;
}

int remaining_ms(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : int(left.count());
}

// Reads the display number the server writes, one line, until the deadline.
bool read_display(int fd, std::string &number) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(XvfbServer::START_DEADLINE_S);
  for (;;) {
    pollfd pfd{fd, POLLIN, 0};
    const int ms = remaining_ms(deadline);
    if (ms == 0) {
      return false;
    }
    const int r = ::poll(&pfd, 1, ms);
    if (r < 0 && errno == EINTR) {
      continue;
    }
    if (r <= 0) {
      return false;
    }
    char buf[32];
    const ssize_t n = ::read(fd, buf, sizeof(buf));
    if (n <= 0) {
      return false; // the server ended before it named its display
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        return !number.empty();
      }
      number.push_back(buf[i]);
    }
  }
}

} // namespace

const std::string &XvfbServer::display_name() { return use_display_name(); }

void XvfbServer::SetUp() {
  int fds[2] = {-1, -1};
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0) << "XvfbServer: no pipe";
  const std::string fd_text = std::to_string(fds[1]);
  char arg0[] = "Xvfb";
  char arg1[] = "-displayfd";
  std::string arg2 = fd_text;
  char arg3[] = "-screen";
  char arg4[] = "0";
  char arg5[] = "1280x800x24";
  char arg6[] = "-nolisten";
  char arg7[] = "tcp";
  char *argv[] = {arg0, arg1, arg2.data(), arg3, arg4, arg5, arg6, arg7, nullptr};
  const pid_t parent = ::getpid();
  _pid = ::fork();
  if (_pid == 0) {
    // A test program that crashes or is killed takes its server along.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) {
      ::_exit(127);
    }
    ::fcntl(fds[1], F_SETFD, 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, 0);
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
    }
    ::execvp(argv[0], argv);
    ::_exit(127);
  }
  ::close(fds[1]);
  if (_pid < 0) {
    ::close(fds[0]);
    FAIL() << "XvfbServer: cannot start Xvfb";
  }
  std::string number;
  const bool ok_flag = read_display(fds[0], number);
  ::close(fds[0]);
  if (!ok_flag) {
    stop();
    FAIL() << "XvfbServer: Xvfb named no display within " << START_DEADLINE_S << " s";
  }
  use_display_name() = ":" + number;
  ::setenv("DISPLAY", use_display_name().c_str(), 1);
}

void XvfbServer::TearDown() { stop(); }

void XvfbServer::stop() {
  if (_pid <= 0) {
    return;
  }
  const int pid_fd = int(::syscall(SYS_pidfd_open, _pid, 0));
  ::kill(_pid, SIGTERM);
  int status = 0;
  bool gone_flag = false;
  if (pid_fd >= 0) {
    pollfd pfd{pid_fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(STOP_DEADLINE_S);
    int r = 0;
    do {
      r = ::poll(&pfd, 1, remaining_ms(deadline));
    } while (r < 0 && errno == EINTR);
    gone_flag = r > 0;
    ::close(pid_fd);
  }
  if (!gone_flag) {
    ::kill(_pid, SIGKILL);
  }
  ::waitpid(_pid, &status, 0);
  _pid = -1;
  use_display_name().clear();
}

[[maybe_unused]] ::testing::Environment *const xvfb_env = ::testing::AddGlobalTestEnvironment(new XvfbServer);

} // namespace kiv::test
