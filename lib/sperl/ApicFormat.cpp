#include "sperl/ApicFormat.h"

namespace sperl {

namespace {

std::int32_t read_le32(const std::uint8_t *ptr) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ptr[0]) | (static_cast<std::uint32_t>(ptr[1]) << 8) |
                                   (static_cast<std::uint32_t>(ptr[2]) << 16) |
                                   (static_cast<std::uint32_t>(ptr[3]) << 24));
}

// [offset, offset + len) inside [0, size).
bool inside(std::int64_t offset, std::int64_t len, std::size_t size) {
  return offset >= 0 && len >= 0 && offset + len <= static_cast<std::int64_t>(size);
}

} // namespace

bool ApicHeader::read(const std::uint8_t *data_ptr, std::size_t size) {
  if (data_ptr == nullptr || size < static_cast<std::size_t>(HEADER_SIZE)) {
    return false;
  }
  const std::int32_t marker = read_le32(data_ptr);
  const std::int32_t header_size = read_le32(data_ptr + 4);
  _kind = read_le32(data_ptr + 8);
  _bits = read_le32(data_ptr + 12);
  _width = read_le32(data_ptr + 16);
  _height = read_le32(data_ptr + 20);
  _palette_count = read_le32(data_ptr + 24);
  const std::int32_t pixel_offset = read_le32(data_ptr + 28);
  const std::int32_t palette_offset = read_le32(data_ptr + 32);
  if (marker == 0 || header_size < HEADER_SIZE || !inside(0, header_size, size)) {
    return false;
  }
  if (_width < 0 || _width > MAX_SIDE || _height < 0 || _height > MAX_SIDE) {
    return false;
  }
  int pixel_bytes = 0;
  bool palette_flag = false;
  if (_kind == Kind_OPAQUE || _kind == Kind_ALPHA) {
    if (_bits == 24) {
      pixel_bytes = 4;
    } else if (_bits == 8) {
      pixel_bytes = _kind == Kind_ALPHA ? 2 : 1;
      palette_flag = true;
    } else {
      return false;
    }
  } else if (_kind == Kind_FONT) {
    if (_bits != 0 && _bits != 8) {
      return false;
    }
    pixel_bytes = 1;
  } else {
    return false;
  }
  const std::int64_t pixel_len = static_cast<std::int64_t>(_width) * _height * pixel_bytes;
  if (!inside(pixel_offset, pixel_len, size)) {
    return false;
  }
  _pixel_ptr = data_ptr + pixel_offset;
  _palette_ptr = nullptr;
  if (palette_flag) {
    if (_palette_count < 0 || _palette_count > MAX_PALETTE ||
        !inside(palette_offset, static_cast<std::int64_t>(_palette_count) * 4, size)) {
      return false;
    }
    _palette_ptr = data_ptr + palette_offset;
  } else {
    _palette_count = 0;
  }
  return true;
}

} // namespace sperl
