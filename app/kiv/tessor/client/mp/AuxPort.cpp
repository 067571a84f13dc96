#include "kiv/tessor/client/mp/AuxPort.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

namespace kiv::tessor::client::mp {

namespace {

using In = AuxPort::In;
using Out = AuxPort::Out;

void code(Out &out, AuxPort::MsgType type) { out.write(static_cast<std::uint32_t>(type)); }

// Reads the fields in order and stops at the first that fails, so the
// outputs after it stay as they were.
template <class... F>
int read_all(In &in, F &...fields) {
  int r = 0;
  ((r = (r != 0 ? r : in.read(fields))), ...);
  return r;
}

} // namespace

void AuxPort::write_create(Out &out, const std::string &user, std::int32_t thread) {
  code(out, MsgType_CREATE);
  out.write(user);
  out.write(thread);
}

void AuxPort::write_ack(Out &out, MsgType type) { code(out, type); }
void AuxPort::write_pre_release(Out &out) { code(out, MsgType_PRE_RELEASE); }
void AuxPort::write_release(Out &out) { code(out, MsgType_RELEASE); }
void AuxPort::write_terminate(Out &out) { code(out, MsgType_TERMINATE); }
void AuxPort::write_begin_scan(Out &out) { code(out, MsgType_BEGIN_SCAN); }
void AuxPort::write_end_scan(Out &out) { code(out, MsgType_END_SCAN); }

void AuxPort::write_begin_plugin(Out &out, const std::string &library) {
  code(out, MsgType_BEGIN_PLUGIN);
  out.write(library);
}

void AuxPort::write_end_plugin(Out &out, bool result) {
  code(out, MsgType_END_PLUGIN);
  out.write(result);
}

void AuxPort::write_refresh(Out &out, const std::string &what, float progress) {
  code(out, MsgType_REFRESH);
  out.write(what);
  out.write(progress);
}

void AuxPort::write_validate(Out &out, const std::string &what, float progress) {
  code(out, MsgType_VALIDATE);
  out.write(what);
  out.write(progress);
}

void AuxPort::write_ping(Out &out) { code(out, MsgType_PING); }

void AuxPort::write_init_player(Out &out, const AudioConfig &config) {
  code(out, MsgType_INIT_PLAYER);
  config.write(out);
}

void AuxPort::write_restore_player(Out &out) { code(out, MsgType_RESTORE_PLAYER); }

void AuxPort::write_set_player_audio_config(Out &out, const AudioConfig &config) {
  code(out, MsgType_SET_PLAYER_AUDIO_CONFIG);
  config.write(out);
}

void AuxPort::write_create_player(Out &out, const std::string &key, const std::string &source) {
  code(out, MsgType_CREATE_PLAYER);
  out.write(key);
  out.write(source);
}

void AuxPort::write_release_player(Out &out, const std::string &key) {
  code(out, MsgType_RELEASE_PLAYER);
  out.write(key);
}

void AuxPort::write_player_seek(Out &out, const std::string &key, std::int64_t pos) {
  code(out, MsgType_PLAYER_SEEK);
  out.write(key);
  out.write(pos);
}

void AuxPort::write_player_play(Out &out, const std::string &key) {
  code(out, MsgType_PLAYER_PLAY);
  out.write(key);
}

void AuxPort::write_player_stop(Out &out, const std::string &key) {
  code(out, MsgType_PLAYER_STOP);
  out.write(key);
}

void AuxPort::write_player_sample_ready(Out &out, const std::string &key, std::int64_t val) {
  code(out, MsgType_PLAYER_SAMPLE_READY);
  out.write(key);
  out.write(val);
}

void AuxPort::write_player_sample_load_progress(Out &out, const std::string &key, std::int64_t loaded,
                                                std::int64_t total) {
  code(out, MsgType_PLAYER_SAMPLE_LOAD_PROGRESS);
  out.write(key);
  out.write(loaded);
  out.write(total);
}

void AuxPort::write_open_asio_control_panel(Out &out, std::int32_t arg, std::uint32_t hwnd) {
  code(out, MsgType_OPEN_ASIO_CONTROL_PANEL);
  out.write(arg);
  out.write(hwnd);
}

void AuxPort::write_audio_config_modified(Out &out, const AudioConfig &asked, const AudioConfig &in_force) {
  code(out, MsgType_AUDIO_CONFIG_MODIFIED);
  asked.write(out);
  in_force.write(out);
}

void AuxPort::write_audio_config_error(Out &out, const AudioConfig &config) {
  code(out, MsgType_AUDIO_CONFIG_ERROR);
  config.write(out);
}

std::uint32_t AuxPort::read_type(In &in) {
  std::uint32_t type = 0;
  in.read(type);
  return type;
}

int AuxPort::read_create(std::string &user, std::int32_t &thread, In &in) { return read_all(in, user, thread); }
int AuxPort::read_begin_plugin(std::string &library, In &in) { return read_all(in, library); }
int AuxPort::read_end_plugin(bool &result, In &in) { return read_all(in, result); }
int AuxPort::read_refresh(std::string &what, float &progress, In &in) { return read_all(in, what, progress); }
int AuxPort::read_validate(std::string &what, float &progress, In &in) { return read_all(in, what, progress); }
int AuxPort::read_init_player(AudioConfig &config, In &in) { return config.read(in); }
int AuxPort::read_set_player_audio_config(AudioConfig &config, In &in) { return config.read(in); }
int AuxPort::read_create_player(std::string &key, std::string &source, In &in) { return read_all(in, key, source); }
int AuxPort::read_release_player(std::string &key, In &in) { return read_all(in, key); }
int AuxPort::read_player_seek(std::string &key, std::int64_t &pos, In &in) { return read_all(in, key, pos); }
int AuxPort::read_player_play(std::string &key, In &in) { return read_all(in, key); }
int AuxPort::read_player_stop(std::string &key, In &in) { return read_all(in, key); }

int AuxPort::read_player_sample_ready(std::string &key, std::int64_t &val, In &in) {
  return read_all(in, key, val);
}

int AuxPort::read_player_sample_load_progress(std::string &key, std::int64_t &loaded, std::int64_t &total, In &in) {
  return read_all(in, key, loaded, total);
}

int AuxPort::read_open_asio_control_panel(std::int32_t &arg, std::uint32_t &hwnd, In &in) {
  return read_all(in, arg, hwnd);
}

int AuxPort::read_audio_config_modified(AudioConfig &asked, AudioConfig &in_force, In &in) {
  // Both or neither: the first is kept aside until the second was read too.
  AudioConfig tmp_asked = asked;
  int r = tmp_asked.read(in);
  r = r != 0 ? r : in_force.read(in);
  if (r == 0) {
    asked = std::move(tmp_asked);
  }
  return r;
}

int AuxPort::read_audio_config_error(AudioConfig &config, In &in) { return config.read(in); }

} // namespace kiv::tessor::client::mp
