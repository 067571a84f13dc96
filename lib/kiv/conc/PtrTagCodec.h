#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace kiv::conc {

// Packs a pointer and a modification tag into one 64-bit word, so that both
// change in one compare-exchange. User-space addresses on x86-64 Linux fit in
// ADDR_BITS bits, and a T* is aligned on alignof(T): that leaves the other
// bits of the word, plus the alignment bits, to the tag. The tag wraps around
// at tag_mask() + 1.
template <class T>
class PtrTagCodec {
public:
  static constexpr int ADDR_BITS = 48;

  static constexpr int align_bits() {
    int bits = 0;
    for (std::size_t a = alignof(T); a > 1 && bits < 15; a >>= 1) {
      ++bits;
    }
    return bits;
  }

  static constexpr int tag_bits() { return 64 - ADDR_BITS + align_bits(); }

  static constexpr std::uint64_t tag_mask() { return (std::uint64_t(1) << tag_bits()) - 1; }

  static std::uint64_t pack(T *ptr, std::int32_t tag) {
    const auto addr = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(ptr));
    assert((addr >> ADDR_BITS) == 0 && "pointer beyond the user address space");
    assert((addr & ((std::uint64_t(1) << align_bits()) - 1)) == 0 && "misaligned pointer");
    return ((addr >> align_bits()) << tag_bits()) | (static_cast<std::uint32_t>(tag) & tag_mask());
  }

  static T *unpack_ptr(std::uint64_t word) {
    return reinterpret_cast<T *>(static_cast<std::uintptr_t>((word >> tag_bits()) << align_bits()));
  }

  static std::int32_t unpack_tag(std::uint64_t word) { return static_cast<std::int32_t>(word & tag_mask()); }
};

} // namespace kiv::conc
