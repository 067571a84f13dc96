#pragma once

#include "kiv/archi/Int32Rev.h"

#include <cstdint>
#include <type_traits>

namespace kiv::util {

class BinaryStreamInput;
class BinaryStreamOutputBase;

// The 8-byte header of a chunk: four identifier bytes and the size of the
// data that follows, most significant byte first. It may be laid over memory
// that holds chunks; the data starts right after the header.
struct RiffChunk {
  static constexpr int ID_LEN = 4;

  void set_id(const std::uint8_t id[ID_LEN]);
  bool compare_id(const std::uint8_t id[ID_LEN]) const;
  // Stored as a 32-bit integer.
  void set_size(long size);

  std::uint8_t *get_data() { return reinterpret_cast<std::uint8_t *>(this) + sizeof(*this); }
  const std::uint8_t *get_data() const { return reinterpret_cast<const std::uint8_t *>(this) + sizeof(*this); }
  // The first chunk inside this one's data.
  RiffChunk *get_nested_chunk() { return reinterpret_cast<RiffChunk *>(get_data()); }
  const RiffChunk *get_nested_chunk() const { return reinterpret_cast<const RiffChunk *>(get_data()); }

  void write(BinaryStreamOutputBase &stream) const;
  // The stream's code, stopping at the first failure.
  int read(BinaryStreamInput &stream);

  // The header after this chunk's data, the size rounded up to a multiple of
  // align (1 for none). Err_OUT_OF_VALID_AREA, next unchanged, unless that
  // header ends before end; a size that does not fit is refused the same way.
  int jump_to_next(RiffChunk *&next, int align, void *end);
  int jump_to_next(const RiffChunk *&next, int align, const void *end) const;

  std::uint8_t _id[ID_LEN];
  kiv::archi::Int32Rev _size; // bytes of data after the header
};

static_assert(sizeof(RiffChunk) == 8 && alignof(RiffChunk) == 1 && std::is_standard_layout_v<RiffChunk> &&
              std::is_trivial_v<RiffChunk>);

} // namespace kiv::util
