#include "kiv/sys/win32/Process.h"

#include "kiv/odbg/Log.h"
#include "kiv/sys/Err.h"
#include "kiv/txt/utf8/Codec8.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

extern char **environ;

namespace kiv::sys::win32 {

using kiv::odbg::Debugger;

namespace {

const char DELETED_SUFFIX_0[] = " (deleted)";

// The numeric entries of a /proc folder, in ascending order.
std::vector<long> list_numeric_entries(const char *dir_path_0) {
  std::vector<long> id_arr;
  DIR *dir_ptr = ::opendir(dir_path_0);
  if (dir_ptr == nullptr) {
    return id_arr;
  }
  while (const dirent *ent_ptr = ::readdir(dir_ptr)) {
    char *end_ptr = nullptr;
    const long id = std::strtol(ent_ptr->d_name, &end_ptr, 10);
    if (ent_ptr->d_name[0] >= '1' && ent_ptr->d_name[0] <= '9' && *end_ptr == '\0' && id > 0) {
      id_arr.push_back(id);
    }
  }
  ::closedir(dir_ptr);
  std::sort(id_arr.begin(), id_arr.end());
  return id_arr;
}

// Base name of the process's executable; false when it cannot be read (a
// process of another user, an ended one, a kernel thread).
bool read_exe_name(long pid, std::string &name) {
  char link_0[64];
  std::snprintf(link_0, sizeof(link_0), "/proc/%ld/exe", pid);
  char target_0[PATH_MAX + 1];
  const ssize_t len = ::readlink(link_0, target_0, PATH_MAX);
  if (len <= 0) {
    return false;
  }
  std::string target(target_0, std::size_t(len));
  // A program whose file was replaced or removed while it runs.
  const std::size_t suffix_len = sizeof(DELETED_SUFFIX_0) - 1;
  if (target.size() > suffix_len && target.compare(target.size() - suffix_len, suffix_len, DELETED_SUFFIX_0) == 0) {
    target.resize(target.size() - suffix_len);
  }
  name = target.substr(target.rfind('/') + 1);
  return true;
}

// Real user of the process; false when it cannot be read.
bool read_real_uid(long pid, uid_t &uid) {
  char path_0[64];
  std::snprintf(path_0, sizeof(path_0), "/proc/%ld/status", pid);
  FILE *file_ptr = std::fopen(path_0, "re");
  if (file_ptr == nullptr) {
    return false;
  }
  bool found_flag = false;
  char line_0[256];
  while (std::fgets(line_0, sizeof(line_0), file_ptr) != nullptr) {
    unsigned long val = 0;
    if (std::sscanf(line_0, "Uid: %lu", &val) == 1) {
      uid = uid_t(val);
      found_flag = true;
      break;
    }
  }
  std::fclose(file_ptr);
  return found_flag;
}

bool is_process_matching(long pid, const std::string &name) {
  std::string exe_name;
  uid_t uid = 0;
  return read_exe_name(pid, exe_name) && exe_name == name && read_real_uid(pid, uid) && uid == ::getuid();
}

bool find_process_skipping(unsigned long &pid, const std::string &name, const std::set<long> &skip_set) {
  pid = 0;
  if (kiv::txt::utf8::Codec8::check_string_valid(name) != 0) {
    KIV_LOG(Debugger::Level_ERROR, "find_process(): illformed UTF-8 path.");
    return false;
  }
  if (name.empty()) {
    return false;
  }
  for (const long id : list_numeric_entries("/proc")) {
    if (skip_set.count(id) == 0 && is_process_matching(id, name)) {
      pid = static_cast<unsigned long>(id);
      return true;
    }
  }
  return false;
}

int open_pidfd(long pid) { return int(::syscall(SYS_pidfd_open, pid_t(pid), 0u)); }

int send_kill(int pidfd) { return int(::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0u)); }

// Reaps a started child when it ends, so that it leaves no zombie behind.
void start_reaper(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error &) {
    // Without a thread the child stays a zombie until this process ends.
  }
}

} // namespace

int execute_process(const std::string &path, const std::string &work_dir, int creation_flags, bool inherit_handles,
                    bool wait_idle, bool feedback) {
  (void)creation_flags;
  (void)wait_idle;
  (void)feedback;
  int ret = kiv::txt::utf8::Codec8::check_string_valid(path);
  if (ret == 0 && !work_dir.empty()) {
    ret = kiv::txt::utf8::Codec8::check_string_valid(work_dir);
  }
  if (ret != 0) {
    return ret;
  }
  KIV_LOG(Debugger::Level_INFO, "execute_process(): Lauching \"%1%\"", path.c_str());

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attr);
  int err = 0;
  if (!work_dir.empty()) {
    err = ::posix_spawn_file_actions_addchdir_np(&actions, work_dir.c_str());
  }
  if (err == 0 && !inherit_handles) {
    err = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  }
  // The new program starts with no blocked signals and default handlers,
  // whatever the calling thread had.
  sigset_t none_set;
  sigset_t def_set;
  sigemptyset(&none_set);
  sigfillset(&def_set);
  sigdelset(&def_set, SIGKILL);
  sigdelset(&def_set, SIGSTOP);
  if (err == 0) {
    ::posix_spawnattr_setsigmask(&attr, &none_set);
    ::posix_spawnattr_setsigdefault(&attr, &def_set);
    err = ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  pid_t pid = 0;
  if (err == 0) {
    char *argv_arr[] = {const_cast<char *>(path.c_str()), nullptr};
    err = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv_arr, environ);
  }
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    KIV_LOG(Debugger::Level_ERROR, "execute_process(): Cannot create process. Returned Windows error code 0x%1rm8w0X%.",
            unsigned(err));
    return Err_CANNOT_CREATE_PROCESS;
  }
  start_reaper(pid);
  return 0;
}

bool find_process(unsigned long &pid, const std::string &name) { return find_process_skipping(pid, name, {}); }

int kill_process_by_name(const char *name, double timeout_s) {
  const std::string name_str = (name != nullptr) ? std::string(name) : std::string();
  long wait_ms = -1;
  if (timeout_s >= 0) {
    wait_ms = long(std::min(std::floor(timeout_s * 1000 + 0.5), double(INT_MAX)));
  }
  int ret = 0;
  // Processes already signalled: a killed process may still show up for a
  // moment when there is no wait, and must not be signalled for ever.
  std::set<long> killed_set;
  unsigned long pid = 0;
  while (ret == 0 && find_process_skipping(pid, name_str, killed_set)) {
    KIV_LOG(Debugger::Level_INFO, "kill_process_by_name(): Remaining process \"%1%\" has been detected and must be killed.",
            name_str.c_str());
    killed_set.insert(long(pid));
    const int pidfd = open_pidfd(long(pid));
    if (pidfd < 0) {
      if (errno == ESRCH) {
        continue; // it ended on its own
      }
      KIV_LOG(Debugger::Level_ERROR,
              "kill_process_by_name(): Cannot open the process. Returned Windows error code 0x%1rm8w0X%.",
              unsigned(errno));
      ret = Err_CANNOT_KILL_PROCESS;
      break;
    }
    // The identifier may have been reused between the search and the open.
    if (is_process_matching(long(pid), name_str)) {
      if (send_kill(pidfd) != 0) {
        if (errno != ESRCH) {
          KIV_LOG(Debugger::Level_ERROR,
                  "kill_process_by_name(): Cannot kill the process. Returned Windows error code 0x%1rm8w0X%.",
                  unsigned(errno));
          ret = Err_CANNOT_KILL_PROCESS;
        }
      } else if (wait_ms > 0) {
        pollfd pfd{pidfd, POLLIN, 0};
        int rc = 0;
        do {
          rc = ::poll(&pfd, 1, int(wait_ms));
        } while (rc < 0 && errno == EINTR);
        if (rc != 1) {
          const int poll_err = errno;
          KIV_LOG(Debugger::Level_ERROR, "kill_process_by_name(): WaitForSingleObject returned 0x%1rm8w0X%.",
                  unsigned(rc));
          if (rc < 0) {
            KIV_LOG(Debugger::Level_ERROR,
                    "kill_process_by_name(): WaitForSingleObject returned Windows error code 0x%1rm8w0X%.",
                    unsigned(poll_err));
          }
          ret = Err_CANNOT_KILL_PROCESS;
        }
      }
    }
    if (::close(pidfd) != 0) {
      KIV_LOG(Debugger::Level_ERROR,
              "kill_process_by_name(): Cannot close the process handle. Returned Windows error code 0x%1rm8w0X%.",
              unsigned(errno));
    }
  }
  return ret;
}

int iterate_on_threads(unsigned long pid, bool include_calling_thread, IterateThreadsCallback callback,
                       void *user_data, long access) {
  (void)access;
  if (callback == nullptr) {
    return 0;
  }
  char dir_0[64];
  std::snprintf(dir_0, sizeof(dir_0), "/proc/%lu/task", pid);
  const bool own_flag = (pid == static_cast<unsigned long>(::getpid()));
  const long self_tid = long(::gettid());
  for (const long tid : list_numeric_entries(dir_0)) {
    if (own_flag && tid == self_tid && !include_calling_thread) {
      continue;
    }
    char path_0[96];
    std::snprintf(path_0, sizeof(path_0), "%s/%ld", dir_0, tid);
    const int fd = ::open(path_0, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      callback(user_data, fd, static_cast<unsigned long>(tid));
      ::close(fd);
    }
  }
  return 0;
}

} // namespace kiv::sys::win32
