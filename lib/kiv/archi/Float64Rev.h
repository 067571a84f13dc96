#pragma once

#include "kiv/archi/ByteOrder.h"

#include <cstdint>
#include <cstring>

namespace kiv::archi {

// An IEEE 754 double held with its 8 bytes reversed (big-endian here), for
// records laid over file or stream bytes: the two byte-reversed 32-bit halves,
// exchanged. Eight bytes, no padding, any address; the bits are kept as they
// are (a NaN's payload, -0.0).
class Float64Rev {
public:
  // Leaves the bytes as they are, as for memory that already holds a record.
  Float64Rev() = default;
  Float64Rev(double val) { *this = val; }
  // From the two halves of the double's bits, most significant first.
  Float64Rev(std::uint32_t high, std::uint32_t low) { set_halves(high, low); }
  Float64Rev &operator=(double val) {
    std::uint64_t bits;
    std::memcpy(&bits, &val, sizeof(bits));
    set_halves(static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(bits));
    return *this;
  }
  operator double() const {
    std::uint32_t halves[2];
    std::memcpy(halves, _bytes, sizeof(halves));
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(revert_byte_order_u32(halves[0])) << 32) | revert_byte_order_u32(halves[1]);
    double val;
    std::memcpy(&val, &bits, sizeof(val));
    return val;
  }

private:
  void set_halves(std::uint32_t high, std::uint32_t low) {
    const std::uint32_t halves[2] = {revert_byte_order_u32(high), revert_byte_order_u32(low)};
    std::memcpy(_bytes, halves, sizeof(_bytes));
  }

  std::uint8_t _bytes[8];
};

static_assert(sizeof(Float64Rev) == 8 && alignof(Float64Rev) == 1);

} // namespace kiv::archi
