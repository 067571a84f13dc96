#pragma once

#include "kiv/conc/AtomicInt.h"

namespace kiv::task {

// Thins out a log line that may come in floods: occurrences 1 to 1000 are
// logged, then every 1000th up to 10000, then every 10000th, and so on (the
// step grows tenfold each time the count reaches ten steps). Lock-free, any
// thread.
class IpcLogThinner {
public:
  struct Verdict {
    bool log_flag;      // log this occurrence
    bool announce_flag; // also say that logging thins out from now on
    long step;          // every step-th occurrence is logged past the first ones
  };

  Verdict next();

private:
  kiv::conc::AtomicInt<long> _count{0};
  kiv::conc::AtomicInt<long> _step{1000};
};

} // namespace kiv::task
