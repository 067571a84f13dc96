#include "kiv/tessor/client/mp/guest/AudioEngineImpl.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/tessor/client/mp/guest/AuxPortGuest.h"
#include "kiv/tessor/client/mp/guest/BounceNotifPortGuest.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

#include <exception>

namespace kiv::tessor::client {

using kiv::odbg::Debugger;

AudioEngineImpl::AudioEngineImpl(AudioEngine &engine, const std::string &prefix,
                                 const CentralFactory &central_factory)
    : _main_thread_id(kiv::sys::ThreadMgr::get_current_thread_id()), _engine(engine), _prefix(prefix),
      _aux_port_aptr(std::make_unique<mp::AuxPortGuest>(*this, prefix)),
      _bounce_port_aptr(std::make_unique<mp::BounceNotifPortGuest>(prefix)),
      _central_aptr(central_factory(engine)) {
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  _timer.bind_process<AudioEngineImpl, &AudioEngineImpl::handle_timer>(*this);
  _timer.set_periodic(0.1);
  gui.add(_timer);
  _observer.bind_process<AudioEngineImpl, &AudioEngineImpl::process>(*this);
  gui.add(_observer);
  // The GUI framework's event receiver is bound here once it has one.
}

AudioEngineImpl::~AudioEngineImpl() {
  kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
  gui.remove(_observer);
  gui.remove(_timer);
  // The receiver first, so that no command arrives while the rest goes.
  _aux_port_aptr->close_receiver();
  if (_slot_aptr != nullptr) {
    close_slot();
  }
  _central_aptr.reset();
  _bounce_port_aptr.reset();
  _aux_port_aptr.reset();
}

int AudioEngineImpl::init() {
  if (const int r = _aux_port_aptr->start(); r != 0) {
    return r;
  }
  kiv::task::Event &event = make_event("AudioEngine::init", EventType_STARTUP);
  _observer.send(event);
  return 0;
}

kiv::task::Event &AudioEngineImpl::make_event(const char *name_0, EventType type) {
  kiv::task::Event &event = kiv::task::Event::get(name_0);
  event.push(static_cast<std::int32_t>(type));
  return event;
}

void AudioEngineImpl::notify_create_guest(const std::string &user, std::int32_t thread) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_create_guest", EventType_CREATE_GUEST);
  event.push(user);
  event.push(thread);
  _observer.send(event);
}

void AudioEngineImpl::notify_pre_release_guest() {
  _observer.send(make_event("AudioEngineImpl::notify_pre_release_guest", EventType_PRE_RELEASE_GUEST));
}

void AudioEngineImpl::notify_release_guest() {
  _observer.send(make_event("AudioEngineImpl::notify_release_guest", EventType_RELEASE_GUEST));
}

void AudioEngineImpl::notify_init_player(const AudioConfig &config) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_init_player", EventType_INIT_PLAYER);
  event.push(config);
  _observer.send(event);
}

void AudioEngineImpl::notify_restore_player() {
  _observer.send(make_event("AudioEngineImpl::notify_restore_player", EventType_RESTORE_PLAYER));
}

void AudioEngineImpl::notify_set_player_audio_config(const AudioConfig &config) {
  kiv::task::Event &event =
      make_event("AudioEngineImpl::notify_set_player_audio_config", EventType_SET_PLAYER_AUDIO_CONFIG);
  event.push(config);
  _observer.send(event);
}

void AudioEngineImpl::notify_create_player(const std::string &key, const std::string &source) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_create_player", EventType_CREATE_PLAYER);
  event.push(key);
  event.push(source);
  _observer.send(event);
}

void AudioEngineImpl::notify_release_player(const std::string &key) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_release_player", EventType_RELEASE_PLAYER);
  event.push(key);
  _observer.send(event);
}

void AudioEngineImpl::notify_player_seek(const std::string &key, std::int64_t pos) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_player_seek", EventType_PLAYER_SEEK);
  event.push(key);
  event.push(pos);
  _observer.send(event);
}

void AudioEngineImpl::notify_player_play(const std::string &key) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_player_play", EventType_PLAYER_PLAY);
  event.push(key);
  _observer.send(event);
}

void AudioEngineImpl::notify_player_stop(const std::string &key) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_player_stop", EventType_PLAYER_STOP);
  event.push(key);
  _observer.send(event);
}

void AudioEngineImpl::open_asio_control_panel(std::int32_t arg, std::uint32_t hwnd) {
  kiv::task::Event &event =
      make_event("AudioEngineImpl::open_asio_control_panel", EventType_OPEN_ASIO_CONTROL_PANEL);
  event.push(arg);
  event.push(hwnd);
  _observer.send(event);
}

void AudioEngineImpl::notify_player_sample_ready(const std::string &key, std::int64_t val) {
  kiv::task::Event &event =
      make_event("AudioEngineImpl::notify_player_sample_ready", EventType_PLAYER_SAMPLE_READY);
  event.push(key);
  event.push(val);
  _observer.send(event);
}

void AudioEngineImpl::notify_player_sample_load_progress(const std::string &key, std::int64_t loaded,
                                                         std::int64_t total) {
  kiv::task::Event &event = make_event("AudioEngineImpl::notify_player_sample_load_progress",
                                       EventType_PLAYER_SAMPLE_LOAD_PROGRESS);
  event.push(key);
  event.push(loaded);
  event.push(total);
  _observer.send(event);
}

void AudioEngineImpl::quit_main() { kiv::task::RunLoopGui::use_instance().quit(); }

void AudioEngineImpl::process(kiv::task::Event &event) {
  const auto type = event.pop<std::int32_t>();
  Central &central = *_central_aptr;
  switch (type) {
  case EventType_STARTUP:
    central.startup();
    break;
  case EventType_CREATE_GUEST: {
    const auto user = event.pop<std::string>();
    const auto thread = event.pop<std::int32_t>();
    process_create_guest(user, thread);
    break;
  }
  case EventType_PRE_RELEASE_GUEST:
    process_pre_release_guest();
    break;
  case EventType_RELEASE_GUEST:
    process_release_guest();
    break;
  case EventType_INIT_PLAYER:
    central.init_player(event.pop<AudioConfig>());
    break;
  case EventType_RESTORE_PLAYER:
    central.restore_player();
    break;
  case EventType_SET_PLAYER_AUDIO_CONFIG:
    central.set_player_audio_config(event.pop<AudioConfig>());
    break;
  case EventType_CREATE_PLAYER: {
    const auto key = event.pop<std::string>();
    const auto source = event.pop<std::string>();
    central.create_player(key, source);
    break;
  }
  case EventType_RELEASE_PLAYER:
    central.release_player(event.pop<std::string>());
    break;
  case EventType_PLAYER_SEEK: {
    const auto key = event.pop<std::string>();
    const auto pos = event.pop<std::int64_t>();
    central.player_seek(key, pos);
    break;
  }
  case EventType_PLAYER_PLAY:
    central.player_play(event.pop<std::string>());
    break;
  case EventType_PLAYER_STOP:
    central.player_stop(event.pop<std::string>());
    break;
  case EventType_PLAYER_SAMPLE_READY: {
    const auto key = event.pop<std::string>();
    const auto val = event.pop<std::int64_t>();
    _aux_port_aptr->send_player_sample_ready(key, val);
    break;
  }
  case EventType_PLAYER_SAMPLE_LOAD_PROGRESS: {
    const auto key = event.pop<std::string>();
    const auto loaded = event.pop<std::int64_t>();
    const auto total = event.pop<std::int64_t>();
    _aux_port_aptr->send_player_sample_load_progress(key, loaded, total);
    break;
  }
  case EventType_OPEN_ASIO_CONTROL_PANEL: {
    const auto arg = event.pop<std::int32_t>();
    const auto hwnd = event.pop<std::uint32_t>();
    central.open_asio_control_panel(arg, hwnd);
    break;
  }
  default:
    break;
  }
}

void AudioEngineImpl::process_create_guest(const std::string &user, std::int32_t thread) {
  if (_slot_aptr != nullptr) {
    KIV_LOG(Debugger::Level_WARNING,
            "AudioEngineImpl::process_create_guest(): A document slot is still open; it is closed first.");
    close_slot();
  }
  const std::string port_name = mp::make_port_name(_prefix, mp::PORT_VORL_COM);
  try {
    _slot_aptr = kiv::vorl::DocumentClientMasterSlot::create_guest(port_name.c_str(), user, thread);
  } catch (const std::exception &e) {
    KIV_LOG(Debugger::Level_ERROR, "AudioEngineImpl::process_create_guest(): Cannot open the document slot: %1%",
            e.what());
    return;
  }
  _central_aptr->init(*_slot_aptr->get_document_ptr());
}

void AudioEngineImpl::process_pre_release_guest() {
  _central_aptr->pre_restore();
  _aux_port_aptr->send_pre_release_ack();
}

void AudioEngineImpl::process_release_guest() {
  close_slot();
  _aux_port_aptr->send_release_ack();
}

void AudioEngineImpl::close_slot() {
  _central_aptr->restore();
  _slot_aptr.reset();
}

void AudioEngineImpl::handle_application_event(const Central::AppEvent &event) {
  if (event._kind == 0) {
    _central_aptr->handle_application_event(event);
  }
}

bool AudioEngineImpl::is_bounce_running() const { return _bounce_port_aptr->is_bounce_running(); }

void AudioEngineImpl::set_bounce_progress_norm(float progress) {
  _bounce_port_aptr->set_bounce_progress_norm(progress);
}

void AudioEngineImpl::reset_bounce_cancel_state() { _bounce_port_aptr->reset(); }

} // namespace kiv::tessor::client
