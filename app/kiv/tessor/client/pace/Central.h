#pragma once

// The engine bridge as the engine process's shell sees it: the facade runs
// every command of the main program through these operations, on the GUI
// thread, one at a time and in arrival order. The engine itself implements
// them; until it lands the program links an empty stand-in.

#include <cstdint>
#include <memory>
#include <string>

namespace kiv::vorl {
class DocumentClient;
}
namespace kiv::tessor::client {
class AudioEngine;
}
namespace kiv::tessor::client::prefs {
class AudioConfig;
}

namespace kiv::tessor::client::pace {

class Central {
public:
  using AudioConfig = kiv::tessor::client::prefs::AudioConfig;

  // A GUI application event as the shell passes it on: its kind and its
  // 64-bit value (kind 0 goes to the main program as a document signal).
  struct AppEvent {
    std::int32_t _kind = 0;
    std::int64_t _value = 0;
  };

  // The program's engine bridge, reporting through the facade. Defined by
  // the one Central the program links.
  static std::unique_ptr<Central> create(AudioEngine &engine);

  virtual ~Central() = default;
  Central(const Central &) = delete;
  Central &operator=(const Central &) = delete;

  // The mirrored document's client, valid until restore.
  void init(kiv::vorl::DocumentClient &client) { do_init(client); }
  void startup() { do_startup(); }
  void pre_restore() { do_pre_restore(); }
  void restore() { do_restore(); }
  void halt() { do_halt(); }
  void init_player(const AudioConfig &config) { do_init_player(config); }
  void restore_player() { do_restore_player(); }
  void set_player_audio_config(const AudioConfig &config) { do_set_player_audio_config(config); }
  void create_player(const std::string &key, const std::string &source) { do_create_player(key, source); }
  void release_player(const std::string &key) { do_release_player(key); }
  void player_seek(const std::string &key, std::int64_t pos) { do_player_seek(key, pos); }
  void player_play(const std::string &key) { do_player_play(key); }
  void player_stop(const std::string &key) { do_player_stop(key); }
  // hwnd is a window id handed on to the device layer, never an address.
  void open_asio_control_panel(std::int32_t arg, std::uint32_t hwnd) { do_open_asio_control_panel(arg, hwnd); }
  void handle_application_event(const AppEvent &event) { do_handle_application_event(event); }

protected:
  Central() = default;

  virtual void do_init(kiv::vorl::DocumentClient &client) = 0;
  virtual void do_startup() = 0;
  virtual void do_pre_restore() = 0;
  virtual void do_restore() = 0;
  virtual void do_halt() = 0;
  virtual void do_init_player(const AudioConfig &config) = 0;
  virtual void do_restore_player() = 0;
  virtual void do_set_player_audio_config(const AudioConfig &config) = 0;
  virtual void do_create_player(const std::string &key, const std::string &source) = 0;
  virtual void do_release_player(const std::string &key) = 0;
  virtual void do_player_seek(const std::string &key, std::int64_t pos) = 0;
  virtual void do_player_play(const std::string &key) = 0;
  virtual void do_player_stop(const std::string &key) = 0;
  virtual void do_open_asio_control_panel(std::int32_t arg, std::uint32_t hwnd) = 0;
  virtual void do_handle_application_event(const AppEvent &event) = 0;
};

} // namespace kiv::tessor::client::pace
