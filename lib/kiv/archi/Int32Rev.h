#pragma once

#include "kiv/archi/ByteOrder.h"

#include <cstdint>

namespace kiv::archi {

// A signed 32-bit integer held with its bytes reversed (big-endian here), for
// records laid over file or stream bytes. Four bytes, no padding.
class Int32Rev {
public:
  // Leaves the bytes as they are, as for memory that already holds a record.
  Int32Rev() = default;
  Int32Rev(std::int32_t val) : _rev(revert_byte_order_s32(val)) {}
  Int32Rev &operator=(std::int32_t val) {
    _rev = revert_byte_order_s32(val);
    return *this;
  }
  operator std::int32_t() const { return revert_byte_order_s32(_rev); }

private:
  std::int32_t _rev;
};

static_assert(sizeof(Int32Rev) == 4);

} // namespace kiv::archi
