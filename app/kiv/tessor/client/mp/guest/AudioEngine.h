#pragma once

#include "kiv/tessor/client/mp/guest/AudioEngineImpl.h"
#include "kiv/tessor/client/prefs/AudioConfig.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kiv::tessor::client {

// The engine process's facade: the engine bridge reports through it, from
// any thread. The process holds one (Application::run makes it on the GUI
// thread); use_instance reaches the live one. Tests make their own on a GUI
// thread of theirs, one at a time.
class AudioEngine {
public:
  using AudioConfig = kiv::tessor::client::prefs::AudioConfig;
  using CentralFactory = AudioEngineImpl::CentralFactory;

  // Opens the ports and creates the bridge (AudioEngineImpl). GUI thread.
  AudioEngine(const CentralFactory &central_factory, const std::string &prefix);
  ~AudioEngine();
  AudioEngine(const AudioEngine &) = delete;
  AudioEngine &operator=(const AudioEngine &) = delete;

  // The live facade; only while one exists.
  static AudioEngine &use_instance();

  // Starts the aux port's receiver and posts the bridge's start-up. 0 or
  // the thread start's error code.
  int init();
  // Halts the bridge. GUI thread.
  void restore();
  // Destroys the implementation. GUI thread.
  void dtor_impl();

  // Reports sent at once from the calling thread.
  void notify_begin_scan_plugin();
  void notify_end_scan_plugin();
  void notify_refresh(const std::string &what, float progress);
  void notify_validate(const std::string &what, float progress);
  void notify_audio_config_modified(const AudioConfig &asked, const AudioConfig &in_force);
  void notify_audio_config_error(const AudioConfig &config);
  // Reports sent from the GUI thread.
  void notify_player_sample_ready(const std::string &key, std::int64_t val);
  void notify_player_sample_load_progress(const std::string &key, std::int64_t loaded, std::int64_t total);
  // The render's progress and cancel flag.
  void set_bounce_progress_norm(float progress);
  bool is_bounce_running() const;
  void reset_bounce_cancel_state();
  // The main program handles crashes; nothing to do here.
  void notify_crash() {}

  AudioEngineImpl &use_impl() { return *_impl_aptr; }

private:
  std::unique_ptr<AudioEngineImpl> _impl_aptr;
};

} // namespace kiv::tessor::client
