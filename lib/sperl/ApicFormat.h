#pragma once

// The APIC skin-picture resource, little-endian 32-bit signed integers,
// offsets from the resource's first byte:
//
// | offset | field              | value                                         |
// |--------|--------------------|-----------------------------------------------|
// | 0      | marker             | -1 (non-zero required)                        |
// | 4      | header size        | 36 (at least 36 required)                     |
// | 8      | kind               | 0 opaque, 1 with alpha, 2 font mask           |
// | 12     | bits per pixel     | 8 or 24 (pictures); 0 or 8 (fonts)            |
// | 16     | width              | pixels, 0 to 16,384                           |
// | 20     | height             | pixels, 0 to 16,384                           |
// | 24     | palette count      | 0 to 256 (8 bits per pixel)                   |
// | 28     | pixel data offset  | rows top to bottom, no padding                |
// | 32     | palette offset     | 4-byte entries: blue, green, red, fourth byte |
//
// Pixels: kind 0 at 8 bits an index (1 byte); kind 1 at 8 bits index then
// alpha (2 bytes); 24 bits blue, green, red, fourth byte or alpha (4 bytes,
// despite the name); kind 2 a coverage byte. The reader accepts a resource
// only when its header, pixels and palette lie inside it.

#include <cstddef>
#include <cstdint>

namespace sperl {

class ApicHeader {
public:
  static constexpr int HEADER_SIZE = 36;
  static constexpr int MAX_SIDE = 16384;
  static constexpr int MAX_PALETTE = 256;

  enum Kind {
    Kind_OPAQUE = 0,
    Kind_ALPHA = 1,
    Kind_FONT = 2
  };

  // False, leaving the fields undefined, for a malformed or truncated
  // resource. Pixel sizes follow kind and bits; the palette is checked for
  // 8-bit pictures (and 8-bit fonts).
  bool read(const std::uint8_t *data_ptr, std::size_t size);

  int _kind = 0;
  int _bits = 0;
  int _width = 0;
  int _height = 0;
  int _palette_count = 0;
  const std::uint8_t *_pixel_ptr = nullptr;
  const std::uint8_t *_palette_ptr = nullptr;
};

} // namespace sperl
