#pragma once

// The engine bridge of the shell's tests: records every call (operation,
// arguments, thread) and, when asked, plays the engine's parts the tests
// need: a plug-in scan at start-up, a render with progress and cancel, and
// crashes of every kind, requested by create_player("crash", <kind>):
//   gui, thread, abort, throw, pure, stack
// and a render by create_player("render", ""). With requests on it also
// answers on the test check port (TestCheckPort.h).

#include "kiv/sys/ThreadMgr.h"
#include "kiv/tessor/client/pace/Central.h"
#include "TestCheckPort.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kiv::tessor::client::test {

class CentralRecording : public kiv::tessor::client::pace::Central {
public:
  struct Call {
    std::string _op;
    std::string _args;
    kiv::sys::ThreadMgr::IdType _thread;
  };
  struct Options {
    bool _scan_at_startup_flag = false;
    bool _requests_flag = false; // crash and render requests, the check port
  };

  CentralRecording(AudioEngine &engine, const Options &options);
  ~CentralRecording() override;

  // Any thread.
  std::vector<Call> calls() const;
  std::vector<std::string> ops() const;
  // The document client given to init, until restore; GUI thread.
  kiv::vorl::DocumentClient *get_client() const { return _client_ptr; }

protected:
  void do_init(kiv::vorl::DocumentClient &client) override;
  void do_startup() override;
  void do_pre_restore() override;
  void do_restore() override;
  void do_halt() override;
  void do_init_player(const AudioConfig &config) override;
  void do_restore_player() override;
  void do_set_player_audio_config(const AudioConfig &config) override;
  void do_create_player(const std::string &key, const std::string &source) override;
  void do_release_player(const std::string &key) override;
  void do_player_seek(const std::string &key, std::int64_t pos) override;
  void do_player_play(const std::string &key) override;
  void do_player_stop(const std::string &key) override;
  void do_open_asio_control_panel(std::int32_t arg, std::uint32_t hwnd) override;
  void do_handle_application_event(const AppEvent &event) override;

private:
  void record(const char *op_0, const std::string &args);
  void crash(const std::string &kind);
  void render();
  void join_render();

  AudioEngine &_engine;
  const Options _options;
  mutable std::mutex _mutex;
  std::vector<Call> _calls;
  kiv::vorl::DocumentClient *_client_ptr = nullptr;
  std::thread _render_thread;
  std::atomic<bool> _render_stop_flag{false};
  std::unique_ptr<TestCheckPort> _check_port_aptr;
};

// Text of an audio configuration for the records.
std::string describe(const kiv::tessor::client::prefs::AudioConfig &config);

} // namespace kiv::tessor::client::test
