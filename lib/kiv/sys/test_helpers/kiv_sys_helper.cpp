// A program the system library's tests start, find and kill.
//
// Without arguments it waits until it is killed. It lets go of the
// standard streams first, so that a test runner that reads them never waits
// for it, and ends by itself after a few minutes so that a failed test
// leaves nothing running for long.

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

namespace {

constexpr int MAX_WAIT_S = 300;

void release_std_streams() {
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd < 0) {
    return;
  }
  for (int fd = 0; fd <= 2; ++fd) {
    ::dup2(null_fd, fd);
  }
  if (null_fd > 2) {
    ::close(null_fd);
  }
}

int wait_until_killed() {
  release_std_streams();
  const std::time_t end = std::time(nullptr) + MAX_WAIT_S;
  while (std::time(nullptr) < end) {
    ::sleep(1);
  }
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  (void)argv;
  if (argc <= 1) {
    return wait_until_killed();
  }
  return 2;
}
