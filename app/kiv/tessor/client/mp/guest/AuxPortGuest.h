#pragma once

#include "kiv/sys/ThreadBase.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/tessor/client/mp/AuxPort.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kiv::tessor::client {
class AudioEngineImpl;
}

namespace kiv::tessor::client::mp {

// The engine's end of the aux port. Its thread decodes each message of the
// main program and hands it to the engine implementation (which runs it on
// the GUI thread); the send_ operations encode one message each and send it
// at once, from any thread (a mutex keeps whole messages apart).
class AuxPortGuest : public kiv::sys::ThreadBase {
public:
  using AudioConfig = kiv::tessor::client::prefs::AudioConfig;

  // Opens the guest end of "<prefix>.port.aux", which completes the
  // handshake; blocks until the main program's end exists. Raises
  // std::runtime_error when the port cannot be opened.
  AuxPortGuest(AudioEngineImpl &impl, const std::string &prefix);
  // Closes the port, which wakes the thread, and joins it (bounded).
  ~AuxPortGuest() override;

  // Closes the port and joins the thread (bounded): no command arrives
  // afterwards and every send fails. GUI thread, at shutdown.
  void close_receiver();
  // Starts the receiver thread: 0 or the thread's error code.
  int start();

  void send_begin_scan();
  void send_end_scan();
  void send_refresh(const std::string &what, float progress);
  void send_validate(const std::string &what, float progress);
  void send_pre_release_ack();
  void send_release_ack();
  void send_terminate_ack();
  void send_audio_config_modified(const AudioConfig &asked, const AudioConfig &in_force);
  void send_audio_config_error(const AudioConfig &config);
  void send_player_sample_ready(const std::string &key, std::int64_t val);
  void send_player_sample_load_progress(const std::string &key, std::int64_t loaded, std::int64_t total);

protected:
  void do_run() override;

private:
  // One whole message; a failed send is lost (the port logs it).
  void send(const std::vector<std::uint8_t> &msg);
  // Decodes one message; false after terminate.
  bool dispatch(const std::uint8_t *data_ptr, std::uint32_t size);

  AudioEngineImpl &_impl;
  kiv::task::IpcPortBiDir _port;
  std::mutex _send_mutex;
  bool _started_flag = false;
};

} // namespace kiv::tessor::client::mp
