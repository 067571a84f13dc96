// A program the system library's tests start as a second process.
//
// Without arguments it waits until it is killed. It lets go of the standard
// streams first, so that a test runner that reads them never waits for it,
// and ends by itself after a few minutes so that a failed test leaves
// nothing running for long.
//
// "set DOMAIN DIR PREFIX VALUE COUNT" writes the keys PREFIX0 ... into the
// folder DIR of the key list of maker "Dranvek" and product "Tessor"
// (DOMAIN 0: the user's tree, 1: the machine's), with the roots the
// environment names. It exits with 0 when every write succeeded.

#include "kiv/sys/PersistentKeyList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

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

int set_keys(char *argv[]) {
  using kiv::sys::PersistentKeyList;
  const auto domain = static_cast<PersistentKeyList::UserDomain>(std::atoi(argv[2]));
  PersistentKeyList list("Dranvek", "Tessor", domain);
  list.set_dir_path(argv[3], false);
  const std::string prefix = argv[4];
  const int count = std::atoi(argv[6]);
  int failed_cnt = 0;
  for (int idx = 0; idx < count; ++idx) {
    if (list.set_value(prefix + std::to_string(idx), argv[5]) != 0) {
      ++failed_cnt;
    }
  }
  return failed_cnt == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
  if (argc <= 1) {
    return wait_until_killed();
  }
  if (argc == 7 && std::string(argv[1]) == "set") {
    return set_keys(argv);
  }
  return 2;
}
