#include "kiv/util/RiffChunk.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/util/Err.h"

#include <cstring>

namespace kiv::util {

void RiffChunk::set_id(const std::uint8_t id[ID_LEN]) {
  std::memcpy(_id, id, ID_LEN);
}

bool RiffChunk::compare_id(const std::uint8_t id[ID_LEN]) const {
  return std::memcmp(_id, id, ID_LEN) == 0;
}

void RiffChunk::set_size(long size) {
  _size = static_cast<std::int32_t>(size);
}

void RiffChunk::write(BinaryStreamOutputBase &stream) const {
  stream.write(_id, ID_LEN);
  stream.write(static_cast<std::int32_t>(_size));
}

int RiffChunk::read(BinaryStreamInput &stream) {
  const std::uint8_t *id_ptr = nullptr;
  int r = stream.read(id_ptr, ID_LEN);
  if (r != 0) {
    return r;
  }
  std::memcpy(_id, id_ptr, ID_LEN);
  std::int32_t size = 0;
  r = stream.read(size);
  if (r == 0) {
    _size = size;
  }
  return r;
}

int RiffChunk::jump_to_next(RiffChunk *&next, int align, void *end) {
  const RiffChunk *cnext = nullptr;
  const int r = static_cast<const RiffChunk *>(this)->jump_to_next(cnext, align, end);
  if (r == 0) {
    next = const_cast<RiffChunk *>(cnext);
  }
  return r;
}

int RiffChunk::jump_to_next(const RiffChunk *&next, int align, const void *end) const {
  // Everything is measured in bytes left before end, so a huge or negative
  // size is refused instead of forming a pointer past the area.
  const auto here = reinterpret_cast<std::uintptr_t>(this);
  const auto stop = reinterpret_cast<std::uintptr_t>(end);
  if (stop <= here) {
    return Err_OUT_OF_VALID_AREA;
  }
  const std::uint64_t left = stop - here;
  const std::uint64_t a = (align < 1) ? 1 : static_cast<std::uint64_t>(align);
  const std::uint64_t size = static_cast<std::uint32_t>(static_cast<std::int32_t>(_size));
  const std::uint64_t offset = sizeof(RiffChunk) + (size + a - 1) / a * a;
  if (offset + sizeof(RiffChunk) >= left) {
    return Err_OUT_OF_VALID_AREA;
  }
  next = reinterpret_cast<const RiffChunk *>(reinterpret_cast<const std::uint8_t *>(this) + offset);
  return 0;
}

} // namespace kiv::util
