#include "kiv/tessor/client/mp/guest/AuxPortGuest.h"

#include "kiv/odbg/Log.h"
#include "kiv/tessor/client/mp/ExceptionHandler2.h"
#include "kiv/task/IpcData.h"
#include "kiv/tessor/client/mp/guest/AudioEngineImpl.h"
#include "kiv/tessor/client/mp/PortNames.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"

#include <functional>

namespace kiv::tessor::client::mp {

namespace {

using kiv::odbg::Debugger;
using Bytes = std::vector<std::uint8_t>;

Bytes encode(const std::function<void(kiv::util::BinaryStreamOutputBase &)> &fn) {
  Bytes msg;
  kiv::util::BinaryStreamOutput out(msg);
  fn(out);
  return msg;
}

// A message whose fields are not all there is not run: an empty message
// would otherwise open a slot for nobody, a cut seek go to 0.
bool check(int r, std::uint32_t type) {
  if (r != 0) {
    KIV_LOG(Debugger::Level_ERROR, "AuxPortGuest::do_run(): Message %1% is cut short; dropped.", type);
    return false;
  }
  return true;
}

} // namespace

AuxPortGuest::AuxPortGuest(AudioEngineImpl &impl, const std::string &prefix)
    : _impl(impl), _port(make_port_name(prefix, PORT_AUX), false) {}

AuxPortGuest::~AuxPortGuest() { close_receiver(); }

int AuxPortGuest::start() {
  const int r = run();
  _started_flag = (r == 0);
  return r;
}

void AuxPortGuest::close_receiver() {
  _port.close();
  if (_started_flag && !wait_for_death(KILL_TIMEOUT)) {
    kill();
  }
  _started_flag = false;
}

void AuxPortGuest::send(const Bytes &msg) {
  std::lock_guard<std::mutex> lock(_send_mutex);
  _port.send(msg.data(), msg.size());
}

void AuxPortGuest::send_begin_scan() {
  send(encode([](auto &out) { AuxPort::write_begin_scan(out); }));
}
void AuxPortGuest::send_end_scan() {
  send(encode([](auto &out) { AuxPort::write_end_scan(out); }));
}
void AuxPortGuest::send_refresh(const std::string &what, float progress) {
  send(encode([&](auto &out) { AuxPort::write_refresh(out, what, progress); }));
}
void AuxPortGuest::send_validate(const std::string &what, float progress) {
  send(encode([&](auto &out) { AuxPort::write_validate(out, what, progress); }));
}
void AuxPortGuest::send_pre_release_ack() {
  send(encode([](auto &out) { AuxPort::write_ack(out, AuxPort::MsgType_PRE_RELEASE_ACK); }));
}
void AuxPortGuest::send_release_ack() {
  send(encode([](auto &out) { AuxPort::write_ack(out, AuxPort::MsgType_RELEASE_ACK); }));
}
void AuxPortGuest::send_terminate_ack() {
  send(encode([](auto &out) { AuxPort::write_ack(out, AuxPort::MsgType_TERMINATE_ACK); }));
}
void AuxPortGuest::send_audio_config_modified(const AudioConfig &asked, const AudioConfig &in_force) {
  send(encode([&](auto &out) { AuxPort::write_audio_config_modified(out, asked, in_force); }));
}
void AuxPortGuest::send_audio_config_error(const AudioConfig &config) {
  send(encode([&](auto &out) { AuxPort::write_audio_config_error(out, config); }));
}
void AuxPortGuest::send_player_sample_ready(const std::string &key, std::int64_t val) {
  send(encode([&](auto &out) { AuxPort::write_player_sample_ready(out, key, val); }));
}
void AuxPortGuest::send_player_sample_load_progress(const std::string &key, std::int64_t loaded,
                                                    std::int64_t total) {
  send(encode([&](auto &out) { AuxPort::write_player_sample_load_progress(out, key, loaded, total); }));
}

void AuxPortGuest::do_run() {
  kiv::tessor::client::mp::ExceptionHandler2::prepare_thread();
  for (;;) {
    kiv::task::IpcData data;
    const auto reply = _port.recv(data, 0);
    if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED || is_kill_requested()) {
      return;
    }
    // A failed receive: the next one waits for the main program to come back.
    if (reply != kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
      continue;
    }
    if (!dispatch(data.data(), data.size())) {
      return;
    }
  }
}

bool AuxPortGuest::dispatch(const std::uint8_t *data_ptr, std::uint32_t size) {
  kiv::util::BinaryStreamInput in(data_ptr, size);
  const std::uint32_t type = AuxPort::read_type(in);
  std::string text;
  std::string text2;
  std::int32_t i32 = 0;
  std::int64_t i64 = 0;
  std::uint32_t hwnd = 0;
  AudioConfig config;
  switch (type) {
  case AuxPort::MsgType_CREATE:
    if (check(AuxPort::read_create(text, i32, in), type)) {
      _impl.notify_create_guest(text, i32);
    }
    break;
  case AuxPort::MsgType_PRE_RELEASE:
    _impl.notify_pre_release_guest();
    break;
  case AuxPort::MsgType_RELEASE:
    _impl.notify_release_guest();
    break;
  case AuxPort::MsgType_TERMINATE:
    // The acknowledgement leaves before the GUI loop starts to shut down.
    send_terminate_ack();
    _impl.quit_main();
    return false;
  case AuxPort::MsgType_INIT_PLAYER:
    if (check(AuxPort::read_init_player(config, in), type)) {
      _impl.notify_init_player(config);
    }
    break;
  case AuxPort::MsgType_SET_PLAYER_AUDIO_CONFIG:
    if (check(AuxPort::read_set_player_audio_config(config, in), type)) {
      _impl.notify_set_player_audio_config(config);
    }
    break;
  case AuxPort::MsgType_RESTORE_PLAYER:
    _impl.notify_restore_player();
    break;
  case AuxPort::MsgType_CREATE_PLAYER:
    if (check(AuxPort::read_create_player(text, text2, in), type)) {
      _impl.notify_create_player(text, text2);
    }
    break;
  case AuxPort::MsgType_RELEASE_PLAYER:
    if (check(AuxPort::read_release_player(text, in), type)) {
      _impl.notify_release_player(text);
    }
    break;
  case AuxPort::MsgType_PLAYER_SEEK:
    if (check(AuxPort::read_player_seek(text, i64, in), type)) {
      _impl.notify_player_seek(text, i64);
    }
    break;
  case AuxPort::MsgType_PLAYER_PLAY:
    if (check(AuxPort::read_player_play(text, in), type)) {
      _impl.notify_player_play(text);
    }
    break;
  case AuxPort::MsgType_PLAYER_STOP:
    if (check(AuxPort::read_player_stop(text, in), type)) {
      _impl.notify_player_stop(text);
    }
    break;
  case AuxPort::MsgType_OPEN_ASIO_CONTROL_PANEL:
    if (check(AuxPort::read_open_asio_control_panel(i32, hwnd, in), type)) {
      _impl.open_asio_control_panel(i32, hwnd);
    }
    break;
  default:
    break; // ping, notifications of the other direction, unknown codes
  }
  return true;
}

} // namespace kiv::tessor::client::mp
