#pragma once

// The aux port's messages between the main program (host) and the engine
// process (guest). One pipe message holds one protocol message: a uint32
// type code, then its fields, big-endian, no padding.
//
//   field type  bytes   form
//   code        4       uint32, always first
//   int32       4       two's complement
//   bool        1       0 false, any other value true
//   float32     4       IEEE 754 bits
//   float64     8       IEEE 754 bits, high word first
//   int64       8       two's complement, high word first
//   text        4 + n   uint32 byte count, UTF-8 bytes, no terminator
//   handle      4       uint32 window handle (an X11 window id)
//   config      var.    prefs::AudioConfig's binary form
//
//   code  message                       dir  fields
//   0     create                        H>G  text user, int32 thread
//   1     pre_release                   H>G  -
//   2     pre_release ack               G>H  -
//   3     release                       H>G  -
//   4     release ack                   G>H  -
//   5     terminate                     H>G  -
//   6     terminate ack                 G>H  -
//   7     begin_scan                    G>H  -
//   8     end_scan                      G>H  -
//   9     begin_plugin                  G>H  text library
//   10    end_plugin                    G>H  bool result
//   11    refresh                       G>H  text what, float32 progress
//   12    validate                      G>H  text what, float32 progress
//   13    ping                          H>G  -
//   14    init_player                   H>G  config
//   15    restore_player                H>G  -
//   16    set_player_audio_config       H>G  config
//   17    create_player                 H>G  text key, text source
//   18    release_player                H>G  text key
//   19    player_seek                   H>G  text key, int64 position
//   20    player_play                   H>G  text key
//   21    player_stop                   H>G  text key
//   22    player_sample_ready           G>H  text key, int64 value
//   23    player_sample_load_progress   G>H  text key, int64 loaded, int64 total
//   24    open_asio_control_panel       H>G  int32 arg, handle window
//   25    audio_config_modified         G>H  config asked, config in force
//   26    audio_config_error            G>H  config
//
// Readers return 0 when every field was read, else the stream's error code;
// a field that could not be read leaves its output as it was, and so do the
// fields after it. Bytes after the last field are ignored.

#include "kiv/tessor/client/prefs/AudioConfig.h"

#include <cstdint>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::client::mp {

class AuxPort {
public:
  enum MsgType : std::uint32_t {
    MsgType_CREATE = 0,
    MsgType_PRE_RELEASE = 1,
    MsgType_PRE_RELEASE_ACK = 2,
    MsgType_RELEASE = 3,
    MsgType_RELEASE_ACK = 4,
    MsgType_TERMINATE = 5,
    MsgType_TERMINATE_ACK = 6,
    MsgType_BEGIN_SCAN = 7,
    MsgType_END_SCAN = 8,
    MsgType_BEGIN_PLUGIN = 9,
    MsgType_END_PLUGIN = 10,
    MsgType_REFRESH = 11,
    MsgType_VALIDATE = 12,
    MsgType_PING = 13,
    MsgType_INIT_PLAYER = 14,
    MsgType_RESTORE_PLAYER = 15,
    MsgType_SET_PLAYER_AUDIO_CONFIG = 16,
    MsgType_CREATE_PLAYER = 17,
    MsgType_RELEASE_PLAYER = 18,
    MsgType_PLAYER_SEEK = 19,
    MsgType_PLAYER_PLAY = 20,
    MsgType_PLAYER_STOP = 21,
    MsgType_PLAYER_SAMPLE_READY = 22,
    MsgType_PLAYER_SAMPLE_LOAD_PROGRESS = 23,
    MsgType_OPEN_ASIO_CONTROL_PANEL = 24,
    MsgType_AUDIO_CONFIG_MODIFIED = 25,
    MsgType_AUDIO_CONFIG_ERROR = 26,
    MsgType_NBR_ELT
  };

  using Out = kiv::util::BinaryStreamOutputBase;
  using In = kiv::util::BinaryStreamInput;
  using AudioConfig = kiv::tessor::client::prefs::AudioConfig;

  AuxPort() = delete;

  static void write_create(Out &out, const std::string &user, std::int32_t thread);
  // Code 2, 4 or 6 alone.
  static void write_ack(Out &out, MsgType code);
  static void write_pre_release(Out &out);
  static void write_release(Out &out);
  static void write_terminate(Out &out);
  static void write_begin_scan(Out &out);
  static void write_end_scan(Out &out);
  static void write_begin_plugin(Out &out, const std::string &library);
  static void write_end_plugin(Out &out, bool result);
  static void write_refresh(Out &out, const std::string &what, float progress);
  static void write_validate(Out &out, const std::string &what, float progress);
  static void write_ping(Out &out);
  static void write_init_player(Out &out, const AudioConfig &config);
  static void write_restore_player(Out &out);
  static void write_set_player_audio_config(Out &out, const AudioConfig &config);
  static void write_create_player(Out &out, const std::string &key, const std::string &source);
  static void write_release_player(Out &out, const std::string &key);
  static void write_player_seek(Out &out, const std::string &key, std::int64_t pos);
  static void write_player_play(Out &out, const std::string &key);
  static void write_player_stop(Out &out, const std::string &key);
  static void write_player_sample_ready(Out &out, const std::string &key, std::int64_t val);
  static void write_player_sample_load_progress(Out &out, const std::string &key, std::int64_t loaded,
                                                std::int64_t total);
  static void write_open_asio_control_panel(Out &out, std::int32_t arg, std::uint32_t hwnd);
  static void write_audio_config_modified(Out &out, const AudioConfig &asked, const AudioConfig &in_force);
  static void write_audio_config_error(Out &out, const AudioConfig &config);

  // The code; 0 when none could be read (then read_create fails on the
  // missing fields).
  static std::uint32_t read_type(In &in);

  static int read_create(std::string &user, std::int32_t &thread, In &in);
  static int read_begin_plugin(std::string &library, In &in);
  static int read_end_plugin(bool &result, In &in);
  static int read_refresh(std::string &what, float &progress, In &in);
  static int read_validate(std::string &what, float &progress, In &in);
  static int read_init_player(AudioConfig &config, In &in);
  static int read_set_player_audio_config(AudioConfig &config, In &in);
  static int read_create_player(std::string &key, std::string &source, In &in);
  static int read_release_player(std::string &key, In &in);
  static int read_player_seek(std::string &key, std::int64_t &pos, In &in);
  static int read_player_play(std::string &key, In &in);
  static int read_player_stop(std::string &key, In &in);
  static int read_player_sample_ready(std::string &key, std::int64_t &val, In &in);
  static int read_player_sample_load_progress(std::string &key, std::int64_t &loaded, std::int64_t &total, In &in);
  static int read_open_asio_control_panel(std::int32_t &arg, std::uint32_t &hwnd, In &in);
  static int read_audio_config_modified(AudioConfig &asked, AudioConfig &in_force, In &in);
  static int read_audio_config_error(AudioConfig &config, In &in);
};

} // namespace kiv::tessor::client::mp
