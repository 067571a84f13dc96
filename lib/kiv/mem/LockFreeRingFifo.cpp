#include "kiv/mem/LockFreeRingFifo.h"

#include "kiv/odbg/Log.h"

#include <cstdint>
#include <stdexcept>

namespace kiv::mem {

void LockFreeRingFifo_check_size(long size) {
  // Zero slots would divide by zero; more than INT32_MAX cannot be counted.
  if (size < 1 || size > INT32_MAX) {
    KIV_LOG_ERR("LockFreeRingFifo::LockFreeRingFifo(): Invalid size (%1%).", size);
    throw std::runtime_error("kiv::mem::LockFreeRingFifo::LockFreeRingFifo(): Invalid size.");
  }
}

} // namespace kiv::mem
