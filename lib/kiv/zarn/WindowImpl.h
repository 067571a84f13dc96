#pragma once

// The window system's side of a top-level window. So far: the clamp of a
// size the user proposes while resizing.

#include "kiv/zarw/geom/Size.h"

namespace kiv::zarn {

class WindowImpl {
public:
  // A window rectangle in whole pixels, frame included.
  struct EdgeRect {
    int _left = 0;
    int _top = 0;
    int _right = 0;
    int _bottom = 0;
    bool operator==(const EdgeRect &other) const = default;
  };

  // Keeps a proposed rectangle within the size limits. Only the right and
  // bottom edges move, whichever edge the user drags: a window dragged by
  // its left edge below its minimum width widens to the right. Limits are
  // rounded half up. True when the rectangle changed.
  static bool clamp_sizing(EdgeRect &rect, const kiv::zarw::Size &min_bounds, const kiv::zarw::Size &max_bounds);
};

} // namespace kiv::zarn
