#include "JackServer.h"

#include "test_support/Wait.h"

#include <gtest/gtest.h>
#include <pa_jack.h>
#include <portaudio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv::fesk::test {

namespace {

// JACK names a client's notification socket after the client alone, not
// its server ("/dev/shm/jack_<client>_<uid>_0"): two test programs whose
// clients share a name, each on its own server, take each other's socket.
// Every client name of this program carries its process id.
std::string client_name(const char *base_0) { return std::string(base_0) + "-" + std::to_string(::getpid()); }

bool try_client() {
  jack_status_t status{};
  jack_client_t *client_ptr = jack_client_open(client_name("kivprobe").c_str(), JackNoStartServer, &status);
  if (client_ptr == nullptr) {
    return false;
  }
  jack_client_close(client_ptr);
  return true;
}

// JACK keeps one registry per machine and serves at most eight servers
// (and a few hundred shared segments) from it, across every test run on
// the machine: each test program holds one of a few machine-wide slots,
// an advisory file lock the kernel frees when the holders die, before its
// server starts. The server inherits the lock, so the slot stays taken
// until it is gone too.
constexpr int NBR_SLOTS = 4;

int take_slot(std::chrono::steady_clock::time_point deadline) {
  const std::string dir = "/tmp/kiv-jack-slots-" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  for (;;) {
    for (int slot = 0; slot < NBR_SLOTS; ++slot) {
      const std::string path = dir + "/slot." + std::to_string(slot);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
      if (fd < 0) {
        continue;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return fd;
      }
      ::close(fd);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Starts the server before any test (and so before PortAudio initialises)
// and stops it after the last one.
class JackServerEnv : public ::testing::Environment {
public:
  JackServerEnv() { _instance_ptr = this; }

  static JackServerEnv *_instance_ptr;

  bool restart() {
    stop_server();
    return start_and_wait();
  }

  void SetUp() override {
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ::setenv("JACK_DEFAULT_SERVER", jack_server_name().c_str(), 1);
    static const std::string pa_client_name = client_name("PortAudio");
    PaJack_SetClientName(pa_client_name.c_str());

    // Generous, within the test's time-out: other test programs may hold
    // every slot for a while.
    _slot_fd = take_slot(std::chrono::steady_clock::now() + 4 * kiv::test::WAIT_DEADLINE);
    if (!start_and_wait()) {
      // A failed environment would only mark the tests skipped, which
      // ctest counts as passed: the test program fails instead (the
      // server dies with it).
      std::fprintf(stderr, "the JACK server did not answer in time\n");
      std::_Exit(1);
    }
  }

  void TearDown() override {
    stop_server();
    if (_slot_fd >= 0) {
      ::close(_slot_fd);
      _slot_fd = -1;
    }
  }

private:
  // Starts the server if none runs and waits until a client gets in; a
  // loaded machine starts it slowly.
  bool start_and_wait() {
    const auto deadline = std::chrono::steady_clock::now() + kiv::test::WAIT_DEADLINE;
    bool ready_flag = false;
    while (_slot_fd >= 0 && !ready_flag && std::chrono::steady_clock::now() < deadline) {
      if (_pid <= 0) {
        start_server();
      }
      ready_flag = try_client();
      if (!ready_flag) {
        // A server that could not start (another JACK user took the last
        // place in the registry meanwhile) is started again.
        int status = 0;
        if (_pid > 0 && ::waitpid(_pid, &status, WNOHANG) == _pid) {
          _pid = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return ready_flag;
  }

  void stop_server() {
    if (_pid <= 0) {
      return;
    }
    ::kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _pid = -1;
  }

  void start_server() {
    std::string name = jack_server_name();
    char arg0[] = "jackd";
    char arg1[] = "--no-realtime";
    char arg2[] = "-n";
    char arg4[] = "-d";
    char arg5[] = "dummy";
    char arg6[] = "-r";
    char arg7[] = "48000";
    char arg8[] = "-p";
    char arg9[] = "256";
    char arg10[] = "-C";
    char arg11[] = "2";
    char arg12[] = "-P";
    char arg13[] = "2";
    // Clients that a loaded machine slows down are not dropped after the
    // default half second.
    char arg_t[] = "-t";
    char arg_t_ms[] = "20000";
    char *argv[] = {arg0, arg1, arg_t, arg_t_ms, arg2, name.data(), arg4, arg5, arg6, arg7, arg8, arg9, arg10, arg11,
                    arg12, arg13, nullptr};
    const pid_t parent = ::getpid();
    _pid = ::fork();
    if (_pid < 0) {
      std::fprintf(stderr, "cannot start jackd\n");
      std::_Exit(1);
    }
    if (_pid == 0) {
      // A test program that crashes or is killed takes its server along
      // instead of leaving it running (and its shared memory taken).
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) {
        ::_exit(127);
      }
      const int null_fd = ::open("/dev/null", O_WRONLY);
      if (null_fd >= 0) {
        ::dup2(null_fd, 1);
        ::dup2(null_fd, 2);
      }
      ::execvp(argv[0], argv);
      ::_exit(127);
    }
  }

  pid_t _pid = -1;
  int _slot_fd = -1;
};

JackServerEnv *JackServerEnv::_instance_ptr = nullptr;

[[maybe_unused]] ::testing::Environment *const jack_env = ::testing::AddGlobalTestEnvironment(new JackServerEnv);

} // namespace

// Every JACK server of one user shares one metadata database, and each
// deletes it when it stops: a client opening it at that moment fails, and
// libjack leaks the half-opened database. That leak is JACK's, not ours.
extern "C" const char *__lsan_default_suppressions() { return "leak:libdb-5.3.so\n"; }

bool restart_jack_server() {
  return JackServerEnv::_instance_ptr != nullptr && JackServerEnv::_instance_ptr->restart();
}

const std::string &jack_server_name() {
  static const std::string name = "kivtest-" + std::to_string(::getpid());
  return name;
}

int find_jack_engine(const std::vector<kiv::fesk::EngineDesc> &engine_list) {
  for (std::size_t pos = 0; pos < engine_list.size(); ++pos) {
    const PaHostApiInfo *info_ptr = Pa_GetHostApiInfo(engine_list[pos]._api_pa_index);
    if (info_ptr != nullptr && info_ptr->type == paJACK) {
      return int(pos);
    }
  }
  return -1;
}

JackClient::JackClient() {
  jack_status_t status{};
  _client_ptr = jack_client_open(client_name("kivloop").c_str(), JackNoStartServer, &status);
}

JackClient::~JackClient() {
  if (_client_ptr != nullptr) {
    jack_client_close(_client_ptr);
  }
}

std::vector<std::string> JackClient::get_ports(const char *pattern_0, unsigned long flags) const {
  std::vector<std::string> list;
  if (_client_ptr == nullptr) {
    return list;
  }
  const char **port_arr = jack_get_ports(_client_ptr, pattern_0, nullptr, flags);
  if (port_arr != nullptr) {
    for (int pos = 0; port_arr[pos] != nullptr; ++pos) {
      list.emplace_back(port_arr[pos]);
    }
    jack_free(port_arr);
  }
  return list;
}

std::vector<std::string> JackClient::get_connections(const std::string &port) const {
  std::vector<std::string> list;
  if (_client_ptr == nullptr) {
    return list;
  }
  jack_port_t *port_ptr = jack_port_by_name(_client_ptr, port.c_str());
  if (port_ptr == nullptr) {
    return list;
  }
  const char **con_arr = jack_port_get_all_connections(_client_ptr, port_ptr);
  if (con_arr != nullptr) {
    for (int pos = 0; con_arr[pos] != nullptr; ++pos) {
      list.emplace_back(con_arr[pos]);
    }
    jack_free(con_arr);
  }
  return list;
}

int JackClient::connect(const std::string &src, const std::string &dst) {
  return _client_ptr == nullptr ? -1 : jack_connect(_client_ptr, src.c_str(), dst.c_str());
}

int JackClient::disconnect(const std::string &src, const std::string &dst) {
  return _client_ptr == nullptr ? -1 : jack_disconnect(_client_ptr, src.c_str(), dst.c_str());
}

} // namespace kiv::fesk::test
