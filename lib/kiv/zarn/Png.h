#pragma once

#include "kiv/zarn/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::zarn {

// Decodes PNG into a straight ARGB bitmap over libpng. Bytes may come from
// the network: headers above MAX_PIXELS pixels are refused before anything
// is allocated. Decoding keeps no state, so any thread may load.
class PngLoader {
public:
  static constexpr unsigned long MAX_PIXELS = 1UL << 24;

  struct ReadCbData {
    const std::uint8_t *_data_ptr;
    long _data_size;
    long _cur_pos;
  };

  // False for a file that cannot be opened, is shorter than 8 bytes, has a
  // wrong signature or fails to decode (logged). A failed load may leave the
  // bitmap resized.
  static bool read_png(Bitmap &bitmap, const std::string &path);
  static bool read_png(Bitmap &bitmap, const std::vector<std::uint8_t> &data);
  static bool read_png(Bitmap &bitmap, const std::uint8_t *data_ptr, std::size_t size);
};

// Encodes a bitmap as 8-bit RGBA PNG. Pixel bytes are written in memory
// order as R, G, B, A: a PixArgbLE bitmap comes out with red and blue
// exchanged unless the caller exchanges them first.
class PngWriter {
public:
  // False for a bitmap without pixels; a libpng failure raises a run-time
  // error.
  static bool write_png(std::vector<std::uint8_t> &data, const Bitmap &bitmap);
};

} // namespace kiv::zarn
