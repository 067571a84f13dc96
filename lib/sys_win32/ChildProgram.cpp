#include "sys_win32/ChildProgram.h"

#include "kiv/odbg/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace sys {

int ChildProgram::run(const std::vector<std::string> &argv, std::string *out_text_ptr, int &exit_code) {
  exit_code = -1;
  if (argv.empty() || argv[0].empty()) {
    return -1;
  }
  std::vector<char *> argv_0;
  argv_0.reserve(argv.size() + 1);
  for (const std::string &arg : argv) {
    argv_0.push_back(const_cast<char *>(arg.c_str()));
  }
  argv_0.push_back(nullptr);

  int fd_arr[2] = {-1, -1};
  if (out_text_ptr != nullptr && pipe2(fd_arr, O_CLOEXEC) != 0) {
    KIV_LOG_ERR("sys::ChildProgram::run(): Cannot make a pipe: %1%.", std::strerror(errno));
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (out_text_ptr != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, fd_arr[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, argv_0[0], &actions, nullptr, argv_0.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out_text_ptr != nullptr) {
    close(fd_arr[1]);
  }
  if (err != 0) {
    if (out_text_ptr != nullptr) {
      close(fd_arr[0]);
    }
    KIV_LOG_ERR("sys::ChildProgram::run(): Cannot start \"%1%\": %2%.", argv[0].c_str(), std::strerror(err));
    return -1;
  }
  if (out_text_ptr != nullptr) {
    out_text_ptr->clear();
    char buf[4096];
    for (;;) {
      const ssize_t n = read(fd_arr[0], buf, sizeof(buf));
      if (n > 0) {
        const std::size_t room = MAX_OUT_LEN - std::min(MAX_OUT_LEN, out_text_ptr->size());
        out_text_ptr->append(buf, std::min(room, static_cast<std::size_t>(n)));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    close(fd_arr[0]);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      KIV_LOG_ERR("sys::ChildProgram::run(): Cannot wait for \"%1%\": %2%.", argv[0].c_str(), std::strerror(errno));
      return 0;
    }
  }
  if (WIFEXITED(status)) {
    exit_code = WEXITSTATUS(status);
  }
  return 0;
}

} // namespace sys
