#pragma once

#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Observer.h"
#include "kiv/task/Timer.h"
#include "kiv/tessor/client/pace/Central.h"
#include "kiv/tessor/client/prefs/AudioConfig.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kiv::task {
class Event;
}
namespace kiv::vorl {
class DocumentClientMasterSlot;
}
namespace kiv::tessor::client::mp {
class AuxPortGuest;
class BounceNotifPortGuest;
} // namespace kiv::tessor::client::mp

namespace kiv::tessor::client {

class AudioEngine;

// Turns each command of the main program into an event on the GUI thread
// and runs it there against the engine bridge, so commands never overlap
// and keep their order. Owns the ports, the bridge and the document slot.
// Constructed and destroyed on the GUI thread, whose run loop
// (kiv::task::RunLoopGui) must be current.
class AudioEngineImpl {
public:
  using AudioConfig = kiv::tessor::client::prefs::AudioConfig;
  using Central = kiv::tessor::client::pace::Central;
  using CentralFactory = std::function<std::unique_ptr<Central>(AudioEngine &)>;

  // The first argument of every event posted to the GUI thread.
  enum EventType : std::int32_t {
    EventType_STARTUP = 0,
    EventType_CREATE_GUEST = 1,    // text, int32
    EventType_PRE_RELEASE_GUEST = 2,
    EventType_RELEASE_GUEST = 3,
    EventType_INIT_PLAYER = 4,     // config
    EventType_RESTORE_PLAYER = 5,
    EventType_SET_PLAYER_AUDIO_CONFIG = 6, // config
    EventType_CREATE_PLAYER = 7,   // text, text
    EventType_RELEASE_PLAYER = 8,  // text
    EventType_PLAYER_SEEK = 9,     // text, int64
    EventType_PLAYER_PLAY = 10,    // text
    EventType_PLAYER_STOP = 11,    // text
    EventType_PLAYER_SAMPLE_READY = 12,         // text, int64
    EventType_PLAYER_SAMPLE_LOAD_PROGRESS = 13, // text, int64, int64
    EventType_OPEN_ASIO_CONTROL_PANEL = 14,     // int32, uint32 window id
  };

  // Opens the aux port (blocking until the main program's end exists and
  // completing its handshake), the bounce ports, creates the bridge and
  // adds the timer and the observer to the GUI run loop.
  AudioEngineImpl(AudioEngine &engine, const std::string &prefix, const CentralFactory &central_factory);
  ~AudioEngineImpl();
  AudioEngineImpl(const AudioEngineImpl &) = delete;
  AudioEngineImpl &operator=(const AudioEngineImpl &) = delete;

  // Starts the aux port's receiver and posts the start-up event. 0 or the
  // thread start's error code.
  int init();

  // From the aux port's thread: each posts its event.
  void notify_create_guest(const std::string &user, std::int32_t thread);
  void notify_pre_release_guest();
  void notify_release_guest();
  void notify_init_player(const AudioConfig &config);
  void notify_restore_player();
  void notify_set_player_audio_config(const AudioConfig &config);
  void notify_create_player(const std::string &key, const std::string &source);
  void notify_release_player(const std::string &key);
  void notify_player_seek(const std::string &key, std::int64_t pos);
  void notify_player_play(const std::string &key);
  void notify_player_stop(const std::string &key);
  void open_asio_control_panel(std::int32_t arg, std::uint32_t hwnd);
  // Any thread: posted, then sent from the GUI thread.
  void notify_player_sample_ready(const std::string &key, std::int64_t val);
  void notify_player_sample_load_progress(const std::string &key, std::int64_t loaded, std::int64_t total);
  // Ends the GUI run loop; from the aux port's thread after terminate.
  void quit_main();

  // GUI thread.
  void process(kiv::task::Event &event);
  void handle_timer() {}
  void handle_application_event(const Central::AppEvent &event);

  // Any thread.
  bool is_bounce_running() const;
  void set_bounce_progress_norm(float progress);
  void reset_bounce_cancel_state();

  kiv::sys::ThreadMgr::IdType get_main_thread_id() const { return _main_thread_id; }
  mp::AuxPortGuest &use_aux_port() { return *_aux_port_aptr; }
  Central &use_central() { return *_central_aptr; }
  // Null without a document slot; GUI thread.
  kiv::vorl::DocumentClientMasterSlot *get_slot() const { return _slot_aptr.get(); }

private:
  kiv::task::Event &make_event(const char *name_0, EventType type);
  void process_create_guest(const std::string &user, std::int32_t thread);
  void process_pre_release_guest();
  void process_release_guest();
  // Central::restore, then the slot goes.
  void close_slot();

  const kiv::sys::ThreadMgr::IdType _main_thread_id;
  [[maybe_unused]] AudioEngine &_engine; // the facade the bridge reports through
  const std::string _prefix;
  std::unique_ptr<mp::AuxPortGuest> _aux_port_aptr;
  std::unique_ptr<mp::BounceNotifPortGuest> _bounce_port_aptr;
  std::unique_ptr<Central> _central_aptr;
  std::unique_ptr<kiv::vorl::DocumentClientMasterSlot> _slot_aptr;
  kiv::task::Timer _timer{"kiv.tessor.client.WaceHandler"};
  kiv::task::Observer _observer{"kiv.tessor.client.WaceHandler"};
};

} // namespace kiv::tessor::client
