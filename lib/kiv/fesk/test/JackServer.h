#pragma once

// The JACK server of this test program (started once by a gtest environment
// with the dummy back end: 48000 Hz, 256 frames, 2 capture and 2 playback
// ports), and a small client of it that lists and connects ports.

#include "kiv/fesk/EngineDesc.h"

#include <jack/jack.h>

#include <string>
#include <vector>

namespace kiv::fesk::test {

// Stops this program's server and starts it again under the same name:
// after an overrun while a client was closing, a JACK server on a loaded
// machine may take its driver for stopped and refuse every new client
// ("Driver is not running"). False if the new one does not answer in time.
bool restart_jack_server();

// "kivtest-<pid>".
const std::string &jack_server_name();

// Position of the JACK engine in an engine list (found by its host-API type
// while PortAudio is initialised), or -1.
int find_jack_engine(const std::vector<kiv::fesk::EngineDesc> &engine_list);

class JackClient {
public:
  JackClient();
  ~JackClient();
  JackClient(const JackClient &) = delete;
  JackClient &operator=(const JackClient &) = delete;

  bool is_open() const { return _client_ptr != nullptr; }
  // Full port names matching the regular expression, with all the flags.
  std::vector<std::string> get_ports(const char *pattern_0, unsigned long flags) const;
  // The ports connected to a port.
  std::vector<std::string> get_connections(const std::string &port) const;
  int connect(const std::string &src, const std::string &dst);
  int disconnect(const std::string &src, const std::string &dst);

private:
  jack_client_t *_client_ptr = nullptr;
};

} // namespace kiv::fesk::test
