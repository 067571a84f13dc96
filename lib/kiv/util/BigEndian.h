#pragma once

#include <cstdint>

namespace kiv::util {

// A big-endian 32-bit word in a fixed header of raw bytes, for the few
// places that frame a header outside a binary stream (pipe messages, file
// headers, four-character atoms). Streams use BinaryStreamInput/Output.
class BigEndian {
public:
  // Four bytes at ptr, first byte most significant; B is a byte type.
  template <class B>
  static constexpr std::uint32_t read_uint32(const B *ptr) {
    return (std::uint32_t(std::uint8_t(ptr[0])) << 24) | (std::uint32_t(std::uint8_t(ptr[1])) << 16) |
           (std::uint32_t(std::uint8_t(ptr[2])) << 8) | std::uint32_t(std::uint8_t(ptr[3]));
  }

  static constexpr void write_uint32(std::uint8_t *ptr, std::uint32_t val) {
    ptr[0] = static_cast<std::uint8_t>(val >> 24);
    ptr[1] = static_cast<std::uint8_t>(val >> 16);
    ptr[2] = static_cast<std::uint8_t>(val >> 8);
    ptr[3] = static_cast<std::uint8_t>(val);
  }
};

} // namespace kiv::util
