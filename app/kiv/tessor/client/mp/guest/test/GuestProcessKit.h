#pragma once

// The engine program under test: started with posix_spawn (no shell), its
// home and data folders in TempDirs, its pipes in the test's RuntimeDir;
// its exit status read back with a bounded wait. And the main program's
// crash-report receiver.

#include "GuestTestKit.h"

#include "kiv/vorl/testkit/SlotTestKit.h"

#include "test_support/TempDir.h"

#include <csignal>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kiv::tessor::client::test {

// What the crash cases set for a sanitized build, so that the program's own
// handler sees the faults first.
inline constexpr const char *UNSANITIZED_ASAN_OPTIONS =
    "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_abort=0:detect_leaks=0";

class GuestProcess {
public:
  // extra_env: "NAME=value" entries put before the test's environment.
  GuestProcess(const std::string &path, const std::vector<std::string> &args,
               const std::vector<std::string> &extra_env = {}) {
    std::vector<std::string> argv_s{path};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : argv_s) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env_s = extra_env;
    for (char **e = environ; *e != nullptr; ++e) {
      env_s.emplace_back(*e);
    }
    std::vector<char *> envp;
    for (std::string &e : env_s) {
      envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
      _pid = -1;
    }
  }
  ~GuestProcess() {
    if (_pid > 0 && !_exited_flag) {
      ::kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
    }
  }
  GuestProcess(const GuestProcess &) = delete;
  GuestProcess &operator=(const GuestProcess &) = delete;

  bool started() const { return _pid > 0; }
  // True once the process ended (bounded); its status in exit_status().
  bool wait_exit() {
    return kiv::test::wait_until([this] {
      if (_exited_flag) {
        return true;
      }
      int status = 0;
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _exited_flag = true;
        _status = status;
      }
      return _exited_flag;
    });
  }
  // The exit code, or -signal when a signal ended the process.
  int exit_status() const { return WIFEXITED(_status) ? WEXITSTATUS(_status) : -WTERMSIG(_status); }

private:
  pid_t _pid = -1;
  bool _exited_flag = false;
  int _status = 0;
};

// The main program's end of the crash-report port: puts the pieces
// together up to the zero byte; each completed text is one report.
class HostCrashReceiver {
public:
  HostCrashReceiver() : _local(port(kiv::tessor::client::mp::PORT_CRASH_REPORT), false) {
    _receiver = std::thread([this] { receive(); });
  }
  ~HostCrashReceiver() {
    _local.close();
    _receiver.join();
  }
  HostCrashReceiver(const HostCrashReceiver &) = delete;
  HostCrashReceiver &operator=(const HostCrashReceiver &) = delete;

  std::vector<std::string> reports() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _reports;
  }
  // Bytes of a report not completed yet.
  std::size_t pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _current.size();
  }

private:
  void receive() {
    while (!_local.is_closed()) {
      kiv::task::IpcData data;
      if (!_local.recv(data, 0) || data.size() == 0) {
        continue;
      }
      std::lock_guard<std::mutex> lock(_mutex);
      const char *text = reinterpret_cast<const char *>(data.data());
      if (text[data.size() - 1] == '\0') {
        _current.append(text, data.size() - 1);
        _reports.push_back(_current);
        _current.clear();
      } else {
        _current.append(text, data.size());
      }
    }
  }

  kiv::task::IpcPortLocal _local;
  mutable std::mutex _mutex;
  std::string _current;
  std::vector<std::string> _reports;
  std::thread _receiver;
};

// A fresh home for the program: HOME and the XDG data folder in TempDirs.
class GuestHome {
public:
  GuestHome() : _home_env("HOME", _home.path()), _data_env("XDG_DATA_HOME", _data.path()) {}
  std::string log_path() const { return _data.path() + "/Dranvek/Kiv Tessor/logs/log-guest.txt"; }
  std::string log() const { return kiv::test::read_file(log_path()); }

private:
  kiv::test::TempDir _home;
  kiv::test::TempDir _data;
  kiv::test::ScopedEnv _home_env;
  kiv::test::ScopedEnv _data_env;
};

// True when the texts appear in the log in this order.
inline bool in_order(const std::string &log, const std::vector<std::string> &texts) {
  std::size_t pos = 0;
  for (const std::string &t : texts) {
    pos = log.find(t, pos);
    if (pos == std::string::npos) {
      return false;
    }
    pos += t.size();
  }
  return true;
}

} // namespace kiv::tessor::client::test
