#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sperl {

// Build-time conversion of a PNG skin picture into APIC bytes (the layout of
// sperl/ApicFormat.h): header, palette at 36 when there is one, then pixels.
class PngToApic {
public:
  enum Mode {
    Mode_PALETTE,       // kind 0, 8 bits: at most 256 colours, alpha ignored
    Mode_PALETTE_ALPHA, // kind 1, 8 bits: at most 256 colours, alpha per pixel
    Mode_RGB,           // kind 0, 24 bits: fourth byte 255
    Mode_RGB_ALPHA,     // kind 1, 24 bits: fourth byte the alpha
    Mode_FONT           // kind 2, 0 bits: coverage = 255 - grey (dark ink on
                        // white); the bottom row is the glyph separator row
  };

  // "palette", "palette_alpha", "rgb", "rgb_alpha", "font"; false otherwise.
  static bool parse_mode(const std::string &txt, Mode &mode);

  // The APIC bytes of the PNG file at path; false with a reason in err_txt
  // (unreadable file, more than 256 colours, a font without glyph row).
  static bool convert(const std::string &path, Mode mode, std::vector<std::uint8_t> &apic, std::string &err_txt);
  // The same from PNG bytes in memory.
  static bool convert(const std::uint8_t *png_ptr, std::size_t png_size, Mode mode, std::vector<std::uint8_t> &apic,
                      std::string &err_txt);
};

} // namespace sperl
