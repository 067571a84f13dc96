#include "kiv/zarn/plat/ChooserZenity.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/RunLoopGuiImpl.h"
#include "kiv/zarn/plat/Display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

extern char **environ;

namespace kiv::zarn::plat {

namespace {

using Msg = kiv::task::RunLoopGuiImpl::Msg;

// Messages a modal dialog keeps from the program's windows.
bool is_input(std::uint32_t code) {
  switch (code) {
  case Msg::Msg_KEY_DOWN:
  case Msg::Msg_KEY_UP:
  case Msg::Msg_CHAR:
  case Msg::Msg_SYS_KEY_DOWN:
  case Msg::Msg_SYS_KEY_UP:
  case Msg::Msg_UNICHAR:
  case WindowMsg_CLOSE:
  case WindowMsg_MOUSE_MOVE:
  case WindowMsg_BUTTON_DOWN:
  case WindowMsg_BUTTON_UP:
  case WindowMsg_MOUSE_LEAVE:
  case WindowMsg_CAPTURE_LOST:
  case WindowMsg_DRAG:
  case WindowMsg_DROP:
    return true;
  default:
    return false;
  }
}

// Serves what waits on the display, input dropped.
void serve(Display &display) {
  kiv::task::GuiMsg msg;
  while (display.fetch(msg)) {
    if (!is_input(msg._code)) {
      display.dispatch(msg);
    }
  }
}

// Ends a child we gave up on and collects it.
void end_child(pid_t pid) {
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

} // namespace

Chooser::Outcome ChooserZenity::do_run(const std::vector<std::string> &argv) {
  Outcome outcome;
  if (argv.empty()) {
    return outcome;
  }
  int pipe_fds[2] = {-1, -1};
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    KIV_LOG_ERR("ChooserZenity::run(): Cannot make a pipe. Returned error code 0x%1rm8w0X%.", errno);
    return outcome;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char *> arg_ptrs;
  for (const std::string &arg : argv) {
    arg_ptrs.push_back(const_cast<char *>(arg.c_str()));
  }
  arg_ptrs.push_back(nullptr);
  pid_t pid = 0;
  const int spawn_err = ::posix_spawnp(&pid, argv[0].c_str(), &actions, nullptr, arg_ptrs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (spawn_err != 0) {
    ::close(pipe_fds[0]);
    KIV_LOG_ERR("ChooserZenity::run(): Cannot start \"%1%\". Returned error code 0x%2rm8w0X%.", argv[0].c_str(),
                spawn_err);
    return outcome;
  }
  Display *display_ptr = Display::get_installed();
  const int display_fd = display_ptr != nullptr ? display_ptr->get_fd() : -1;
  int read_errno = 0; // 0 while reading goes well
  for (;;) {
    pollfd fds[2] = {{pipe_fds[0], POLLIN, 0}, {display_fd, POLLIN, 0}};
    // The display may hold messages it read already: look at least every 50 ms.
    const int nbr = ::poll(fds, display_fd >= 0 ? 2 : 1, display_fd >= 0 ? 50 : -1);
    if (nbr < 0 && errno != EINTR) {
      read_errno = errno;
      break;
    }
    if (display_ptr != nullptr) {
      serve(*display_ptr);
    }
    if (nbr <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      continue;
    }
    char buf[4096];
    const ssize_t len = ::read(pipe_fds[0], buf, sizeof(buf));
    if (len < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      read_errno = errno;
      break;
    }
    if (len == 0) {
      break;
    }
    if (outcome._output.size() + std::size_t(len) > MAX_OUTPUT_SIZE) {
      outcome._overflow_flag = true; // drained, not kept
    } else {
      outcome._output.append(buf, std::size_t(len));
    }
  }
  ::close(pipe_fds[0]);
  if (read_errno != 0) {
    KIV_LOG_ERR("ChooserZenity::run(): Cannot read the chooser's answer. Returned error code 0x%1rm8w0X%.",
                read_errno);
    end_child(pid);
    return outcome;
  }
  int status = 0;
  pid_t waited = -1;
  do {
    waited = ::waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != pid) {
    KIV_LOG_ERR("ChooserZenity::run(): Cannot wait for the chooser. Returned error code 0x%1rm8w0X%.", errno);
    return outcome;
  }
  outcome._ran_flag = true;
  outcome._exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

} // namespace kiv::zarn::plat
