#pragma once

namespace kiv::tessor::shared {

class LogPrint {
public:
  LogPrint() = delete;

  // Writes the log header at level 4: the local date and time, then the build
  // revision. Called once at start-up, after the log file is open.
  static void begin_log();
};

} // namespace kiv::tessor::shared
