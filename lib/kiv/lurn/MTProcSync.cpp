#include "kiv/lurn/MTProcSync.h"

namespace kiv::lurn {

void MTProcSync::worker_wake_up(int count) {
  for (int i = 0; i < count; ++i) {
    _worker_sync.signal(1);
  }
}

void MTProcSync::worker_add_task_post(int nbr) {
  if (nbr > 0) {
    _worker_sync.signal(nbr);
  }
}

} // namespace kiv::lurn
