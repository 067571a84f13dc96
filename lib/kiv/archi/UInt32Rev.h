#pragma once

#include "kiv/archi/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace kiv::archi {

// An unsigned 32-bit integer held with its bytes reversed (big-endian here),
// for records laid over file or stream bytes. Four bytes, no padding, any
// address.
class UInt32Rev {
public:
  // Leaves the bytes as they are, as for memory that already holds a record.
  UInt32Rev() = default;
  UInt32Rev(std::uint32_t val) { *this = val; }
  UInt32Rev &operator=(std::uint32_t val) {
    const std::uint32_t rev = revert_byte_order_u32(val);
    std::memcpy(_bytes, &rev, sizeof(_bytes));
    return *this;
  }
  operator std::uint32_t() const {
    std::uint32_t rev;
    std::memcpy(&rev, _bytes, sizeof(rev));
    return revert_byte_order_u32(rev);
  }

private:
  std::uint8_t _bytes[4];
};

static_assert(sizeof(UInt32Rev) == 4 && alignof(UInt32Rev) == 1);

} // namespace kiv::archi
