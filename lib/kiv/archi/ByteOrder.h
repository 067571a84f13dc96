#pragma once

#include <bit>
#include <cstdint>

// Byte reversal between the machine's order and the big-endian order of files
// and streams. The target is little-endian, so reversing gives big-endian.

static_assert(std::endian::native == std::endian::little, "the byte-reversed types assume a little-endian machine");

namespace kiv::archi {

inline std::uint32_t revert_byte_order_u32(std::uint32_t val) {
  return __builtin_bswap32(val);
}

inline std::int32_t revert_byte_order_s32(std::int32_t val) {
  return static_cast<std::int32_t>(__builtin_bswap32(static_cast<std::uint32_t>(val)));
}

} // namespace kiv::archi
