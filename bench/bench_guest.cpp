// The engine process shell. (1) pre_release to its acknowledgement through
// the guest's GUI thread, next to a bare socket ping-pong with the same
// framing (4-byte big-endian length, 4-byte message) in the same run; the
// shell's aim is at most 5 times the bare round trip. (2) Render progress
// sends while the aux port carries 10,000 player commands per second, next
// to the same sends with the aux port idle; the aim is within 1.2 times.
// Each benchmark checks what comes back and fails the run when it is wrong.

#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/IpcPortLocal.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/tessor/client/mp/AuxPort.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/tessor/client/mp/guest/AudioEngine.h"
#include "kiv/tessor/client/pace/Central.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "test_support/RuntimeDir.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using kiv::tessor::client::AudioEngine;
using kiv::tessor::client::mp::AuxPort;
using Bytes = std::vector<std::uint8_t>;

void use_runtime_dir() { static kiv::test::RuntimeDir dir; }

std::string port(const char *port_0) {
  return kiv::tessor::client::mp::make_port_name(kiv::tessor::client::mp::PORT_PREFIX, port_0);
}

class NullCentral : public kiv::tessor::client::pace::Central {
protected:
  void do_init(kiv::vorl::DocumentClient &) override {}
  void do_startup() override {}
  void do_pre_restore() override {}
  void do_restore() override {}
  void do_halt() override {}
  void do_init_player(const AudioConfig &) override {}
  void do_restore_player() override {}
  void do_set_player_audio_config(const AudioConfig &) override {}
  void do_create_player(const std::string &, const std::string &) override {}
  void do_release_player(const std::string &) override {}
  void do_player_seek(const std::string &, std::int64_t) override {}
  void do_player_play(const std::string &) override {}
  void do_player_stop(const std::string &) override {}
  void do_open_asio_control_panel(std::int32_t, std::uint32_t) override {}
  void do_handle_application_event(const AppEvent &) override {}
};

// The engine's shell on a GUI thread of its own, with the main program's
// end of the aux port in front of it.
class Shell {
public:
  Shell() : _host(port(kiv::tessor::client::mp::PORT_AUX), true) {
    std::promise<void> up;
    _gui = std::thread([this, &up] {
      kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
      kiv::task::RunLoopManager::use_instance().push_current(gui);
      {
        AudioEngine engine([](AudioEngine &) { return std::make_unique<NullCentral>(); },
                           kiv::tessor::client::mp::PORT_PREFIX);
        _engine_ptr = &engine;
        engine.init();
        up.set_value();
        gui.run();
        engine.restore();
      }
      kiv::task::RunLoopManager::use_instance().pop_current(gui);
      gui.release();
    });
    _host.wait_hand_shake();
    up.get_future().wait();
  }
  ~Shell() {
    send(encode([](auto &o) { AuxPort::write_terminate(o); }));
    kiv::task::IpcData data;
    _host.recv(data, 10.0);
    _gui.join();
    _host.close();
  }
  static Bytes encode(const std::function<void(kiv::util::BinaryStreamOutputBase &)> &fn) {
    Bytes msg;
    kiv::util::BinaryStreamOutput out(msg);
    fn(out);
    return msg;
  }
  bool send(const Bytes &msg) { return _host.send(msg.data(), msg.size()); }
  kiv::task::IpcPortBiDir &use_host() { return _host; }
  AudioEngine &use_engine() { return *_engine_ptr; }

private:
  kiv::task::IpcPortBiDir _host;
  std::thread _gui;
  AudioEngine *_engine_ptr = nullptr;
};

void BM_GuestPreReleaseAck(benchmark::State &state) {
  use_runtime_dir();
  Shell shell;
  const Bytes msg = Shell::encode([](auto &o) { AuxPort::write_pre_release(o); });
  const Bytes ack{0, 0, 0, 2};
  for (auto _ : state) {
    shell.send(msg);
    kiv::task::IpcData data;
    if (shell.use_host().recv(data, 10.0) != kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE ||
        Bytes(data.data(), data.data() + data.size()) != ack) {
      state.SkipWithError("no pre_release acknowledgement");
      break;
    }
  }
}
BENCHMARK(BM_GuestPreReleaseAck)->UseRealTime();

bool read_all(int fd, void *dst_ptr, std::size_t len) {
  auto *p = static_cast<std::uint8_t *>(dst_ptr);
  while (len > 0) {
    const ssize_t n = ::recv(fd, p, len, MSG_WAITALL);
    if (n <= 0) {
      return false;
    }
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

// The same round trip on a bare socket pair: 4-byte length, 4-byte message.
void BM_BareSocketPingPong(benchmark::State &state) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  std::thread echo([&] {
    std::uint8_t frame[8];
    while (read_all(fds[1], frame, sizeof(frame))) {
      frame[7] = 2;
      if (::send(fds[1], frame, sizeof(frame), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(frame))) {
        return;
      }
    }
  });
  const std::uint8_t ping[8] = {0, 0, 0, 4, 0, 0, 0, 1};
  for (auto _ : state) {
    std::uint8_t pong[8];
    if (::send(fds[0], ping, sizeof(ping), MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof(ping)) ||
        !read_all(fds[0], pong, sizeof(pong)) || pong[7] != 2) {
      state.SkipWithError("no pong");
      break;
    }
  }
  ::shutdown(fds[0], SHUT_RDWR);
  echo.join();
  ::close(fds[0]);
  ::close(fds[1]);
}
BENCHMARK(BM_BareSocketPingPong)->UseRealTime();

// Progress sends from the timed (render) thread; the main program's end
// reads them all. With busy on, another thread sends 10,000 player
// commands per second on the aux port meanwhile.
void bounce_progress(benchmark::State &state, bool busy_flag) {
  use_runtime_dir();
  kiv::task::IpcPortLocal progress_port(port(kiv::tessor::client::mp::PORT_BOUNCE_HOST), false);
  std::atomic<long> received{0};
  std::thread reader([&] {
    kiv::task::IpcData data;
    while (progress_port.recv(data, 0)) {
      received += (data.size() == 4) ? 1 : 0;
    }
  });
  {
    Shell shell;
    std::atomic<bool> stop_flag{false};
    std::thread commands([&] {
      if (!busy_flag) {
        return;
      }
      const Bytes seek = Shell::encode([](auto &o) { AuxPort::write_player_seek(o, "player", 12345); });
      auto next = std::chrono::steady_clock::now();
      while (!stop_flag) {
        shell.send(seek);
        next += std::chrono::microseconds(100);
        std::this_thread::sleep_until(next);
      }
    });
    AudioEngine &engine = shell.use_engine();
    long sent = 0;
    for (auto _ : state) {
      engine.set_bounce_progress_norm(0.5f);
      ++sent;
      // The main program keeps up, as it does during a render.
      while (received.load() < sent - 64) {
        std::this_thread::yield();
      }
    }
    stop_flag = true;
    commands.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.load() < sent && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    if (received.load() != sent) {
      state.SkipWithError("progress lost");
    }
  }
  progress_port.close();
  reader.join();
}

void BM_BounceProgressAuxIdle(benchmark::State &state) { bounce_progress(state, false); }
void BM_BounceProgressAuxBusy(benchmark::State &state) { bounce_progress(state, true); }
BENCHMARK(BM_BounceProgressAuxIdle)->UseRealTime();
BENCHMARK(BM_BounceProgressAuxBusy)->UseRealTime();

} // namespace
