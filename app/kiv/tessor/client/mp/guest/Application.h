#pragma once

#include "kiv/tessor/client/mp/guest/AudioEngine.h"

#include <string>

namespace kiv::tessor::client::mp {

// The engine process: its entry, start-up and shutdown.
class Application {
public:
  // The log file in the application-data folder's "logs".
  static constexpr const char *LOG_FILE_NAME = "log-guest.txt";

  Application() = delete;

  // The whole process (main calls it): opens the log, installs the crash
  // handler, runs the facade in the GUI loop until terminate and takes
  // everything down in reverse order. 0 after a clean end; 1 when a step
  // of start-up or shutdown failed (logged). The arguments are not used.
  static int main(int argc, char **argv, const AudioEngine::CentralFactory &central_factory);

  // Between start-up and shutdown, on the GUI thread: the log header, the
  // facade and the GUI loop until the quit from terminate. Raises when a
  // start-up or shutdown step fails; an exception escaping a command while
  // the loop runs ends the process through the crash handler.
  static void run(const AudioEngine::CentralFactory &central_factory, const std::string &prefix);
};

} // namespace kiv::tessor::client::mp
