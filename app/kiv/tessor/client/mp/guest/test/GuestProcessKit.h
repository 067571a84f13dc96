#pragma once

// The engine program under test: started with posix_spawn (no shell), its
// home and data folders in TempDirs, its pipes in the test's RuntimeDir;
// its exit status read back with a bounded wait. And the main program's
// crash-report receiver.

#include "GuestTestKit.h"

#include "kiv/vorl/testkit/SlotTestKit.h"

#include "ClientTestKit.h"
#include "TestSchema.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/tx/TransactionsManager.h"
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

// The main program's document: a client master on a run-loop thread of its
// own over a loopback server, its GUI replica in a NORMAL slot and, while a
// project is open, the engine's mirror behind a HOST slot on ".port.vorl_com".
class HostDocument {
public:
  using Slot = kiv::vorl::DocumentClientMasterSlot;

  HostDocument() : _layer("alice", 3, initial_document(), true) {
    kiv::vorl::test::declare_test_schema();
    call([this] { _master = std::make_unique<kiv::vorl::DocumentClientMaster>(_session_manager, _layer, "alice"); });
  }
  ~HostDocument() {
    if (_host != nullptr) {
      leave();
    }
    call([this] {
      _gui.reset();
      _master.reset();
    });
  }
  HostDocument(const HostDocument &) = delete;
  HostDocument &operator=(const HostDocument &) = delete;

  void call(const std::function<void()> &fn) { _thread.call(fn); }

  // Before create goes to the engine: the HOST slot waits on its port.
  // Each project gets fresh slots (a restored slot has no replica).
  void open_host_slot() {
    call([this] {
      _gui = Slot::create(*_master, 0);
      _host = Slot::create_host(
          new kiv::task::IpcPortBiDir(port(kiv::tessor::client::mp::PORT_VORL_COM), true), *_master, 1);
    });
  }
  // After create: the engine's handshake, then the session starts.
  bool enter() {
    bool ok_flag = false;
    call([&] {
      ok_flag = kiv::vorl::test::wait_hand_shake_for(*_host->get_port());
      if (!ok_flag) {
        return;
      }
      _master->add(*_gui);
      _master->add(*_host);
      _master->notify_slots_added();
      _master->init();
      _master->connect();
    });
    return ok_flag && kiv::test::wait_until([&] {
      bool ready_flag = false;
      call([&] { ready_flag = doc().is_ready() && doc().get_root() != nullptr; });
      return ready_flag;
    });
  }
  void leave() {
    call([this] {
      _master->disconnect();
      _master->restore();
      _master->remove(*_host);
      _master->remove(*_gui);
      _host.reset();
      _gui.reset();
    });
  }
  // One committed session adding an element to the root's collection.
  void add_element(std::int64_t val) {
    call([&] {
      ASSERT_EQ(doc().start_session(), 0);
      kiv::vorl::Args args;
      args.push(static_cast<double>(val)).push(val);
      root()._elem_coll.insert(args);
      doc().notify_post_user_inputs_tasks();
      doc().commit_session();
      doc().notify_post_user_inputs_tasks();
    });
  }
  kiv::vorl::DocumentClient &doc() { return *_gui->get_document_ptr(); }
  kiv::vorl::test::TestRoot &root() { return *dynamic_cast<kiv::vorl::test::TestRoot *>(doc().get_root()); }
  // What the main program's replica holds, as the check port counts it.
  std::int64_t nbr_objects() {
    std::int64_t n = 0;
    call([&] {
      const auto &objects = doc().use_object_manager();
      for (auto it = objects.begin(); it != objects.end(); ++it) {
        n += (it.get_state() == kiv::vorl::ObjectManager::ObjectState_RESIDENT) ? 1 : 0;
      }
    });
    return n;
  }
  std::int64_t root_ref() {
    std::int64_t ref = 0;
    call([&] { ref = doc().get_root()->get_ref(); });
    return ref;
  }

private:
  static Bytes initial_document() {
    kiv::vorl::test::declare_test_schema();
    kiv::vorl::test::RecordingSlot slot;
    kiv::vorl::test::TestClient client(slot);
    const auto doc_sptr = client.write_document();
    return Bytes(doc_sptr->begin(), doc_sptr->end());
  }

  kiv::task::test::LoopThread<> _thread;
  kiv::vorl::test::LoopbackLayer _layer;
  kiv::vorl::SessionManagerMemory _session_manager;
  std::unique_ptr<kiv::vorl::DocumentClientMaster> _master;
  std::unique_ptr<Slot> _gui;
  std::unique_ptr<Slot> _host;
};

// The test end of the test build's check port: the guest mirror's object
// count and root reference.
class CheckClient {
public:
  CheckClient() : _port(port("test_check"), false) {}
  struct Mirror {
    std::int64_t _nbr_objects = -1;
    std::int64_t _root_ref = -1;
  };
  Mirror ask() {
    Mirror m;
    const std::uint8_t req = 1;
    if (!_port.send(&req, 1)) {
      return m;
    }
    kiv::task::IpcData data;
    if (_port.recv(data, kiv::test::WAIT_DEADLINE.count()) != kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
      return m;
    }
    kiv::util::BinaryStreamInput in(data.data(), data.size());
    in.read(m._nbr_objects);
    in.read(m._root_ref);
    return m;
  }

private:
  kiv::task::IpcPortBiDir _port;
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
