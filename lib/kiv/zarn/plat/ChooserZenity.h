#pragma once

#include "kiv/zarn/plat/Chooser.h"

namespace kiv::zarn::plat {

// Spawns the argument vector (its first element is the program, found on
// PATH) with posix_spawnp, never a shell, and reads its output through a
// pipe until it ends. While it waits, the installed display keeps serving
// its connection (exposures, size changes, selection requests) and drops
// input to the program's windows.
class ChooserZenity : public Chooser {
protected:
  Outcome do_run(const std::vector<std::string> &argv) override;
};

} // namespace kiv::zarn::plat
