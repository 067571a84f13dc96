#include "kiv/mon/MsgRingBuffer.h"

namespace kiv::mon {

void MsgRingBuffer::resize(uint32_t count) { _msg_arr.resize(count); }

Msg *MsgRingBuffer::push() {
  const uint32_t count = size();
  if (count == 0) {
    return nullptr;
  }
  uint32_t pos = _pos;
  uint32_t next = 0;
  for (;;) {
    next = (pos + 1) % count;
    const uint32_t old_pos = _pos.cas(next, pos);
    if (old_pos == pos) {
      break;
    }
    pos = old_pos;
  }
  return &_msg_arr[next];
}

} // namespace kiv::mon
