// The engine bridge of the program until the engine lands: every command is
// accepted and does nothing.

#include "kiv/tessor/client/pace/Central.h"

namespace kiv::tessor::client::pace {

namespace {

class CentralEmpty : public Central {
protected:
  void do_init(kiv::vorl::DocumentClient & /*client*/) override {}
  void do_startup() override {}
  void do_pre_restore() override {}
  void do_restore() override {}
  void do_halt() override {}
  void do_init_player(const AudioConfig & /*config*/) override {}
  void do_restore_player() override {}
  void do_set_player_audio_config(const AudioConfig & /*config*/) override {}
  void do_create_player(const std::string & /*key*/, const std::string & /*source*/) override {}
  void do_release_player(const std::string & /*key*/) override {}
  void do_player_seek(const std::string & /*key*/, std::int64_t /*pos*/) override {}
  void do_player_play(const std::string & /*key*/) override {}
  void do_player_stop(const std::string & /*key*/) override {}
  void do_open_asio_control_panel(std::int32_t /*arg*/, std::uint32_t /*hwnd*/) override {}
  void do_handle_application_event(const AppEvent & /*event*/) override {}
};

} // namespace

std::unique_ptr<Central> Central::create(AudioEngine & /*engine*/) { return std::make_unique<CentralEmpty>(); }

} // namespace kiv::tessor::client::pace
