#pragma once

// The main program's side for the engine shell's tests: the host end of the
// aux port with a receiver that keeps every message, the host end of the
// bounce ports, and a GUI thread that runs a facade over the recording
// bridge in process. The pipes live in a kiv::test::RuntimeDir.

#include "../test_helpers/CentralRecording.h"

#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/IpcPortLocal.h"
#include "kiv/task/IpcPortRemote.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/tessor/client/mp/AuxPort.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/tessor/client/mp/guest/AudioEngine.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kiv::tessor::client::test {

using Bytes = std::vector<std::uint8_t>;
using kiv::tessor::client::mp::AuxPort;

inline std::string port(const char *port_0) {
  return kiv::tessor::client::mp::make_port_name(kiv::tessor::client::mp::PORT_PREFIX, port_0);
}

inline Bytes encode(const std::function<void(kiv::util::BinaryStreamOutputBase &)> &fn) {
  Bytes msg;
  kiv::util::BinaryStreamOutput out(msg);
  fn(out);
  return msg;
}

inline std::uint32_t type_of(const Bytes &msg) {
  kiv::util::BinaryStreamInput in(msg);
  return AuxPort::read_type(in);
}

// The host end of the aux port and its receiver thread.
class HostAux {
public:
  HostAux() : _port(port(kiv::tessor::client::mp::PORT_AUX), true) {}
  ~HostAux() { stop(); }
  HostAux(const HostAux &) = delete;
  HostAux &operator=(const HostAux &) = delete;

  // After the guest opened its end: connects to it and starts receiving.
  bool hand_shake() {
    std::promise<void> done;
    std::future<void> done_future = done.get_future();
    std::thread waiter([&] {
      _port.wait_hand_shake();
      done.set_value();
    });
    const bool ok_flag = done_future.wait_for(kiv::test::WAIT_DEADLINE) == std::future_status::ready;
    if (!ok_flag) {
      _port.close();
    }
    waiter.join();
    if (ok_flag && !_receiver.joinable()) {
      _receiver = std::thread([this] { receive(); });
    }
    return ok_flag;
  }
  void stop() {
    _port.close();
    if (_receiver.joinable()) {
      _receiver.join();
    }
  }
  bool send(const Bytes &msg) { return _port.send(msg.data(), msg.size()); }
  std::vector<Bytes> received() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
  }
  std::vector<std::uint32_t> types() const {
    std::vector<std::uint32_t> types;
    for (const Bytes &msg : received()) {
      types.push_back(type_of(msg));
    }
    return types;
  }
  std::size_t count(std::uint32_t type) const {
    std::size_t n = 0;
    for (const std::uint32_t t : types()) {
      n += (t == type) ? 1 : 0;
    }
    return n;
  }
  bool wait_for(std::uint32_t type, std::size_t n = 1) {
    return kiv::test::wait_until([&] { return count(type) >= n; });
  }

private:
  void receive() {
    for (;;) {
      kiv::task::IpcData data;
      const auto reply = _port.recv(data, 0);
      if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
        return;
      }
      if (reply == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.emplace_back(data.data(), data.data() + data.size());
      }
    }
  }

  kiv::task::IpcPortBiDir _port;
  mutable std::mutex _mutex;
  std::vector<Bytes> _received;
  std::thread _receiver;
};

// The host end of the bounce ports: progress in, cancel out.
class HostBounce {
public:
  HostBounce() : _local(port(kiv::tessor::client::mp::PORT_BOUNCE_HOST), false) {
    _receiver = std::thread([this] { receive(); });
  }
  ~HostBounce() {
    _local.close();
    _receiver.join();
  }
  HostBounce(const HostBounce &) = delete;
  HostBounce &operator=(const HostBounce &) = delete;

  // The engine's port must exist (the facade is up).
  void send(const Bytes &msg) {
    if (_remote == nullptr) {
      _remote = std::make_unique<kiv::task::IpcPortRemote>(port(kiv::tessor::client::mp::PORT_BOUNCE_GUEST));
    }
    _remote->send(msg.data(), msg.size());
  }
  std::vector<Bytes> received() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _received;
  }
  std::vector<float> progress() const {
    std::vector<float> values;
    for (const Bytes &msg : received()) {
      kiv::util::BinaryStreamInput in(msg);
      float v = -1;
      in.read(v);
      values.push_back(v);
    }
    return values;
  }

private:
  void receive() {
    while (!_local.is_closed()) {
      kiv::task::IpcData data;
      if (_local.recv(data, 0)) {
        std::lock_guard<std::mutex> lock(_mutex);
        _received.emplace_back(data.data(), data.data() + data.size());
      }
    }
  }

  kiv::task::IpcPortLocal _local;
  std::unique_ptr<kiv::task::IpcPortRemote> _remote;
  mutable std::mutex _mutex;
  std::vector<Bytes> _received;
  std::thread _receiver;
};

// A GUI thread running the facade over the recording bridge until the quit
// of terminate (or stop), then taking it down as the program does.
class GuiEngine {
public:
  explicit GuiEngine(CentralRecording::Options options = {}) {
    _invoker.bind_process<GuiEngine, &GuiEngine::invoke>(*this);
    _thread = std::thread([this, options] { body(options); });
  }
  ~GuiEngine() {
    if (!_finished_flag) {
      kiv::task::RunLoopGui::use_instance().quit();
    }
    _thread.join();
  }
  GuiEngine(const GuiEngine &) = delete;
  GuiEngine &operator=(const GuiEngine &) = delete;

  bool wait_running() { return kiv::test::wait_until([this] { return _running_flag.load(); }); }
  bool is_finished() const { return _finished_flag; }
  kiv::sys::ThreadMgr::IdType get_thread_id() const { return _thread_id; }
  AudioEngine &use_engine() { return *_engine_aptr; }
  CentralRecording &use_central() { return *_central_ptr; }
  // Operations recorded by the bridge once it was halted.
  std::vector<std::string> ops_after_end() const { return _ops_at_end; }

  // Runs fn on the GUI thread and waits until it has run.
  void call(const std::function<void()> &fn) {
    std::promise<void> done;
    std::future<void> done_future = done.get_future();
    const std::function<void()> job = [&] {
      fn();
      done.set_value();
    };
    kiv::task::Event &event = kiv::task::Event::get("test::GuiEngine::call");
    event.push(&job);
    _invoker.send(event);
    if (done_future.wait_for(kiv::test::WAIT_DEADLINE) != std::future_status::ready) {
      std::fprintf(stderr, "call on the GUI thread did not run\n");
      std::abort();
    }
  }

private:
  void invoke(kiv::task::Event &event) { (*event.pop<const std::function<void()> *>())(); }

  void body(const CentralRecording::Options &options) {
    _thread_id = kiv::sys::ThreadMgr::get_current_thread_id();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().push_current(gui);
    gui.add(_invoker);
    _engine_aptr = std::make_unique<AudioEngine>(
        [this, options](AudioEngine &engine) {
          auto central_aptr = std::make_unique<CentralRecording>(engine, options);
          _central_ptr = central_aptr.get();
          return central_aptr;
        },
        kiv::tessor::client::mp::PORT_PREFIX);
    EXPECT_EQ(_engine_aptr->init(), 0);
    _running_flag = true;
    gui.run();
    _engine_aptr->restore();
    _ops_at_end = _central_ptr->ops();
    _engine_aptr.reset();
    gui.remove(_invoker);
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
    _finished_flag = true;
  }

  kiv::task::Observer _invoker{"test::GuiEngine"};
  std::thread _thread;
  std::atomic<bool> _running_flag{false};
  std::atomic<bool> _finished_flag{false};
  std::atomic<kiv::sys::ThreadMgr::IdType> _thread_id{0};
  std::unique_ptr<AudioEngine> _engine_aptr;
  CentralRecording *_central_ptr = nullptr;
  std::vector<std::string> _ops_at_end;
};

} // namespace kiv::tessor::client::test
