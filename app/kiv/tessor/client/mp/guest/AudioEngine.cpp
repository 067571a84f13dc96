#include "kiv/tessor/client/mp/guest/AudioEngine.h"

#include "kiv/tessor/client/mp/guest/AuxPortGuest.h"

#include <atomic>
#include <stdexcept>

namespace kiv::tessor::client {

namespace {

std::atomic<AudioEngine *> live_instance_ptr{nullptr};

} // namespace

AudioEngine::AudioEngine(const CentralFactory &central_factory, const std::string &prefix) {
  AudioEngine *expected = nullptr;
  if (!live_instance_ptr.compare_exchange_strong(expected, this)) {
    throw std::logic_error("kiv::tessor::client::AudioEngine::ctor(): another facade is alive.");
  }
  try {
    _impl_aptr = std::make_unique<AudioEngineImpl>(*this, prefix, central_factory);
  } catch (...) {
    live_instance_ptr.store(nullptr);
    throw;
  }
}

AudioEngine::~AudioEngine() {
  dtor_impl();
  live_instance_ptr.store(nullptr);
}

AudioEngine &AudioEngine::use_instance() {
  AudioEngine *const ptr = live_instance_ptr.load();
  if (ptr == nullptr) {
    throw std::logic_error("kiv::tessor::client::AudioEngine::use_instance(): no facade.");
  }
  return *ptr;
}

int AudioEngine::init() { return _impl_aptr->init(); }

void AudioEngine::restore() { _impl_aptr->use_central().halt(); }

void AudioEngine::dtor_impl() { _impl_aptr.reset(); }

void AudioEngine::notify_begin_scan_plugin() { _impl_aptr->use_aux_port().send_begin_scan(); }
void AudioEngine::notify_end_scan_plugin() { _impl_aptr->use_aux_port().send_end_scan(); }

void AudioEngine::notify_refresh(const std::string &what, float progress) {
  _impl_aptr->use_aux_port().send_refresh(what, progress);
}

void AudioEngine::notify_validate(const std::string &what, float progress) {
  _impl_aptr->use_aux_port().send_validate(what, progress);
}

void AudioEngine::notify_audio_config_modified(const AudioConfig &asked, const AudioConfig &in_force) {
  _impl_aptr->use_aux_port().send_audio_config_modified(asked, in_force);
}

void AudioEngine::notify_audio_config_error(const AudioConfig &config) {
  _impl_aptr->use_aux_port().send_audio_config_error(config);
}

void AudioEngine::notify_player_sample_ready(const std::string &key, std::int64_t val) {
  _impl_aptr->notify_player_sample_ready(key, val);
}

void AudioEngine::notify_player_sample_load_progress(const std::string &key, std::int64_t loaded,
                                                     std::int64_t total) {
  _impl_aptr->notify_player_sample_load_progress(key, loaded, total);
}

void AudioEngine::set_bounce_progress_norm(float progress) { _impl_aptr->set_bounce_progress_norm(progress); }
bool AudioEngine::is_bounce_running() const { return _impl_aptr->is_bounce_running(); }
void AudioEngine::reset_bounce_cancel_state() { _impl_aptr->reset_bounce_cancel_state(); }

} // namespace kiv::tessor::client
