#pragma once

#include <cstddef>

namespace kiv::zarn {

// Positions [_start, _end) of a glyph vector.
struct GlyphRange {
  std::size_t _start = 0;
  std::size_t _end = 0;
};

} // namespace kiv::zarn
