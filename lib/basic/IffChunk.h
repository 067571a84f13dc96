#pragma once

// State-chunk record (big-endian), IFF style:
//
//   offset  size  field
//   0       4     tag, four bytes
//   4       4     payload size (uint32)
//   8       size  payload (may itself hold records)
//
// Records follow one another directly; the next one starts at
// 8 + the payload size stepped to the alignment (1 in the framework).

#include "basic/ByteOrder.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace basic {

// A view of one record at ptr; owns nothing and checks nothing: callers
// walking untrusted memory compare sizes with what remains (see
// nudd::StateChunkReader).
template <class B>
class IffChunkT {
  static_assert(std::is_same_v<std::remove_const_t<B>, std::uint8_t>, "a view of bytes");

public:
  static constexpr int HEADER_SIZE = 8;

  explicit IffChunkT(B *ptr) : _ptr(ptr) {}

  B *get_ptr() const { return _ptr; }

  void set_id(const char id[4]) const { std::memcpy(_ptr, id, 4); }
  void set_size(std::int32_t size) const { write_be_i32(_ptr + 4, size); }
  bool compare_id(const char id[4]) const { return std::memcmp(_ptr, id, 4) == 0; }
  std::uint32_t get_size() const { return read_be_u32(_ptr + 4); }

  B *get_data() const { return _ptr + HEADER_SIZE; }
  IffChunkT get_nested_chunk() const { return IffChunkT(get_data()); }
  // The payload size stepped up to a multiple of alignment (>= 1).
  std::uint64_t compute_aligned_size(std::uint32_t alignment) const {
    const std::uint64_t a = alignment < 1 ? 1 : alignment;
    return (std::uint64_t(get_size()) + a - 1) / a * a;
  }
  IffChunkT jump_to_next(std::uint32_t alignment) const {
    return IffChunkT(_ptr + HEADER_SIZE + compute_aligned_size(alignment));
  }

private:
  B *_ptr;
};

using IffChunk = IffChunkT<std::uint8_t>;
using IffChunkConst = IffChunkT<const std::uint8_t>;

} // namespace basic
