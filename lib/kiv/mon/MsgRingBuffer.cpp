#include "kiv/mon/MsgRingBuffer.h"

namespace kiv::mon {

void MsgRingBuffer::resize(uint32_t count) { _msg_arr.resize(count); }

Msg *MsgRingBuffer::push() {
  const uint32_t count = size();
  if (count == 0) {
    return nullptr;
  }
  uint32_t pos = _pos.load(std::memory_order_relaxed);
  uint32_t next = 0;
  do {
    next = (pos + 1) % count;
  } while (!_pos.compare_exchange_weak(pos, next, std::memory_order_relaxed));
  return &_msg_arr[next];
}

} // namespace kiv::mon
