#include "kiv/task/IpcLogThinner.h"

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicIntOp.h"

namespace kiv::task {

IpcLogThinner::Verdict IpcLogThinner::next() {
  const long c = kiv::conc::AtomicIntOp_exec_new(_count, kiv::conc::AioAdd<long>(1));
  const long t = _step;
  Verdict verdict{c <= t || c % t == 0, false, t};
  if (c == t) {
    verdict.announce_flag = true;
  } else if (c >= 10 * t) {
    _step.cas(10 * t, t);
  }
  return verdict;
}

} // namespace kiv::task
