#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/mon/Msg.h"

#include <cstdint>
#include <vector>

namespace kiv::mon {

// Fixed ring of entries; writers claim slots with a compare-and-swap, so any
// number of threads may push at once. Resize only before the first push.
class MsgRingBuffer {
public:
  void resize(uint32_t count);
  uint32_t size() const { return static_cast<uint32_t>(_msg_arr.size()); }

  // The next slot to write, or null while the ring has no slot. Lock-free.
  Msg *push();

  // Index 0 is the oldest slot, size() - 1 the newest. The ring must not be empty.
  Msg &operator[](uint32_t idx) { return _msg_arr[slot_index(idx)]; }
  const Msg &operator[](uint32_t idx) const { return _msg_arr[slot_index(idx)]; }

private:
  uint32_t slot_index(uint32_t idx) const {
    return static_cast<uint32_t>((uint64_t(uint32_t(_pos)) + idx + 1) % _msg_arr.size());
  }

  kiv::conc::AtomicInt<unsigned int> _pos{0}; // most recently claimed slot
  std::vector<Msg> _msg_arr;
};

} // namespace kiv::mon
