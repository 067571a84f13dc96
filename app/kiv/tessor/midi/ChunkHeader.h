#pragma once

#include "kiv/archi/Int32Rev.h"

#include <cstdint>
#include <cstring>

namespace kiv::tessor::midi {

// The 8 bytes that open every chunk, laid over the file's bytes.
class ChunkHeader {
public:
  static constexpr int ID_LEN = 4;

  bool has_id(const char *id) const { return std::memcmp(_id, id, ID_LEN) == 0; }
  // The payload length after the header; the file holds it unsigned.
  std::uint32_t get_size() const { return static_cast<std::uint32_t>(static_cast<std::int32_t>(_size)); }

  char _id[ID_LEN];
  kiv::archi::Int32Rev _size;
};

static_assert(sizeof(ChunkHeader) == 8);

// The fixed part of the header chunk's data, big-endian in the file.
class HeadData {
public:
  static constexpr int SIZE = 6;

  void decode(const std::uint8_t *data_ptr) {
    _format = read_u16(data_ptr);
    _track_count = read_u16(data_ptr + 2);
    _division = read_u16(data_ptr + 4);
  }

  std::uint16_t _format = 0;
  std::uint16_t _track_count = 0;
  std::uint16_t _division = 0; // bit 15: time code; else ticks per beat

private:
  static std::uint16_t read_u16(const std::uint8_t *ptr) {
    return static_cast<std::uint16_t>((ptr[0] << 8) | ptr[1]);
  }
};

} // namespace kiv::tessor::midi
