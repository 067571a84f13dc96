#pragma once

#include "kiv/archi/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace kiv::archi {

// A signed 32-bit integer held with its bytes reversed (big-endian here), for
// records laid over file or stream bytes. Four bytes, no padding, and no
// alignment needed, so a record may lie at any address.
class Int32Rev {
public:
  // Leaves the bytes as they are, as for memory that already holds a record.
  Int32Rev() = default;
  Int32Rev(std::int32_t val) { *this = val; }
  Int32Rev &operator=(std::int32_t val) {
    const std::int32_t rev = revert_byte_order_s32(val);
    std::memcpy(_bytes, &rev, sizeof(_bytes));
    return *this;
  }
  operator std::int32_t() const {
    std::int32_t rev;
    std::memcpy(&rev, _bytes, sizeof(rev));
    return revert_byte_order_s32(rev);
  }

private:
  std::uint8_t _bytes[4];
};

static_assert(sizeof(Int32Rev) == 4 && alignof(Int32Rev) == 1);

} // namespace kiv::archi
