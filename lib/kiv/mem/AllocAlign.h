#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace kiv::mem {

// Standard-container allocator whose blocks start on an A-byte boundary (A a
// power of two), e.g. std::vector<float, AllocAlign<float, 16>> for SIMD
// buffers. Each block is over-allocated with the global operator new; the
// start of the raw allocation is kept just before the aligned start, for the
// release. Stateless: all instances are interchangeable.
template <class T, std::size_t A>
class AllocAlign {
  static_assert(A > 0 && (A & (A - 1)) == 0, "the alignment is a power of two");
  static_assert(A >= alignof(T), "the alignment suits the element type");

public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using is_always_equal = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;

  template <class U>
  struct rebind {
    using other = AllocAlign<U, A>;
  };

  static constexpr std::size_t ALIGNMENT = A;

  AllocAlign() noexcept = default;
  template <class U>
  AllocAlign(const AllocAlign<U, A> &) noexcept {}

  // Raises std::bad_array_new_length when n elements cannot be addressed,
  // std::bad_alloc when memory runs out.
  T *allocate(std::size_t n) {
    constexpr std::size_t extra = A - 1 + sizeof(void *);
    if (n > (std::numeric_limits<std::size_t>::max() - extra) / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    void *raw_ptr = ::operator new(n * sizeof(T) + extra);
    const std::uintptr_t raw_addr = reinterpret_cast<std::uintptr_t>(raw_ptr);
    const std::uintptr_t aligned_addr = (raw_addr + extra) & ~static_cast<std::uintptr_t>(A - 1);
    unsigned char *aligned_ptr = static_cast<unsigned char *>(raw_ptr) + (aligned_addr - raw_addr);
    // Copied bytewise: below 8-byte alignment the slot may be misaligned.
    std::memcpy(aligned_ptr - sizeof(void *), &raw_ptr, sizeof(void *));
    return reinterpret_cast<T *>(aligned_ptr);
  }

  void deallocate(T *ptr, std::size_t) noexcept {
    if (ptr == nullptr) {
      return;
    }
    void *raw_ptr = nullptr;
    std::memcpy(&raw_ptr, reinterpret_cast<unsigned char *>(ptr) - sizeof(void *), sizeof(void *));
    ::operator delete(raw_ptr);
  }

  template <class U>
  bool operator==(const AllocAlign<U, A> &) const noexcept {
    return true;
  }
};

} // namespace kiv::mem
