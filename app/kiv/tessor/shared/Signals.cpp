#include "kiv/tessor/shared/Signals.h"

#include <csignal>

namespace kiv::tessor::shared {

int ignore_file_size_signal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  return sigaction(SIGXFSZ, &action, nullptr) == 0 ? 0 : -1;
}

} // namespace kiv::tessor::shared
