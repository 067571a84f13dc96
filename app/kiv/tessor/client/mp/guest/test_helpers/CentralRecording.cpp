#include "CentralRecording.h"

#include "kiv/tessor/client/mp/guest/AudioEngine.h"
#include "kiv/tessor/client/mp/ExceptionHandler2.h"
#include "kiv/tessor/client/mp/PortNames.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace kiv::tessor::client::test {

namespace {

// A pure virtual call, made from the base's constructor.
class PureBase {
public:
  PureBase() { call(); }
  virtual ~PureBase() = default;
  void call() { run(); }
  virtual void run() = 0;
};

class PureDerived : public PureBase {
public:
  void run() override {}
};

// Grows the stack until it overflows; the volatile array keeps each frame.
int recurse(int depth) {
  if (depth < 0) {
    return 0; // never: keeps the compiler from calling the recursion endless
  }
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  return recurse(depth + 1) + pad[0];
}

[[noreturn]] void fault() {
  // Not null, so that the sanitizers' null check stays out of the way; read
  // through a volatile so the compiler cannot see the address.
  volatile std::uintptr_t addr = 16;
  *reinterpret_cast<volatile int *>(addr) = 1;
  std::abort();
}

} // namespace

std::string describe(const kiv::tessor::client::prefs::AudioConfig &c) {
  std::string s = c._audio_engine + "|" + c._input_device + "|" + c._output_device + "|" +
                  std::to_string(c._sample_freq) + "|" + std::to_string(c._latency) + "|" +
                  std::to_string(c._sup_latency);
  for (const auto &pins : c._io_pin_conf) {
    s += "|";
    for (const auto &pin : pins) {
      s += "[";
      for (const auto chn : pin) {
        s += std::to_string(chn) + ",";
      }
      s += "]";
    }
  }
  return s;
}

CentralRecording::CentralRecording(AudioEngine &engine, const Options &options) : _engine(engine), _options(options) {
  if (_options._requests_flag) {
    _check_port_aptr = std::make_unique<TestCheckPort>(kiv::tessor::client::mp::PORT_PREFIX, [this] { return _client_ptr; });
  }
}

CentralRecording::~CentralRecording() {
  _check_port_aptr.reset();
  join_render();
}

std::vector<CentralRecording::Call> CentralRecording::calls() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _calls;
}

std::vector<std::string> CentralRecording::ops() const {
  std::vector<std::string> ops;
  for (const Call &call : calls()) {
    ops.push_back(call._op);
  }
  return ops;
}

void CentralRecording::record(const char *op_0, const std::string &args) {
  std::lock_guard<std::mutex> lock(_mutex);
  _calls.push_back({op_0, args, kiv::sys::ThreadMgr::get_current_thread_id()});
}

void CentralRecording::do_init(kiv::vorl::DocumentClient &client) {
  _client_ptr = &client;
  record("init", "");
}

void CentralRecording::do_startup() {
  record("startup", "");
  if (_options._scan_at_startup_flag) {
    _engine.notify_begin_scan_plugin();
    _engine.notify_refresh("a.so", 0.5f);
    _engine.notify_end_scan_plugin();
  }
}

void CentralRecording::do_pre_restore() { record("pre_restore", ""); }

void CentralRecording::do_restore() {
  _client_ptr = nullptr;
  record("restore", "");
}

void CentralRecording::do_halt() {
  join_render();
  record("halt", "");
}

void CentralRecording::do_init_player(const AudioConfig &config) { record("init_player", describe(config)); }
void CentralRecording::do_restore_player() { record("restore_player", ""); }

void CentralRecording::do_set_player_audio_config(const AudioConfig &config) {
  record("set_player_audio_config", describe(config));
}

void CentralRecording::do_create_player(const std::string &key, const std::string &source) {
  record("create_player", key + "," + source);
  if (_options._requests_flag && key == "crash") {
    crash(source);
  } else if (_options._requests_flag && key == "render") {
    join_render();
    _render_stop_flag = false;
    _render_thread = std::thread([this] { render(); });
  }
}

void CentralRecording::do_release_player(const std::string &key) { record("release_player", key); }

void CentralRecording::do_player_seek(const std::string &key, std::int64_t pos) {
  record("player_seek", key + "," + std::to_string(pos));
}

void CentralRecording::do_player_play(const std::string &key) { record("player_play", key); }
void CentralRecording::do_player_stop(const std::string &key) { record("player_stop", key); }

void CentralRecording::do_open_asio_control_panel(std::int32_t arg, std::uint32_t hwnd) {
  record("open_asio_control_panel", std::to_string(arg) + "," + std::to_string(hwnd));
}

void CentralRecording::do_handle_application_event(const AppEvent &event) {
  record("handle_application_event", std::to_string(event._kind) + "," + std::to_string(event._value));
}

void CentralRecording::crash(const std::string &kind) {
  if (kind == "gui") {
    fault();
  } else if (kind == "thread") {
    std::thread([] {
      kiv::tessor::client::mp::ExceptionHandler2::prepare_thread();
      fault();
    }).detach();
  } else if (kind == "abort") {
    std::abort();
  } else if (kind == "throw") {
    throw std::runtime_error("CentralRecording: crash requested");
  } else if (kind == "pure") {
    PureDerived d;
  } else if (kind == "stack") {
    recurse(0);
  }
}

// The renderer's part: progress after each block, stopping when cancelled;
// then the last report and the cancel state reset.
void CentralRecording::render() {
  constexpr int NBR_BLOCKS = 100000;
  for (int block = 0; block < NBR_BLOCKS && !_render_stop_flag; ++block) {
    _engine.set_bounce_progress_norm(static_cast<float>(block) / NBR_BLOCKS);
    if (!_engine.is_bounce_running()) {
      break;
    }
    // A block's worth of rendering.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  _engine.set_bounce_progress_norm(1.0f);
  _engine.reset_bounce_cancel_state();
}

void CentralRecording::join_render() {
  if (_render_thread.joinable()) {
    _render_stop_flag = true;
    _render_thread.join();
  }
}

} // namespace kiv::tessor::client::test
