#include "kiv/zarn/WindowImpl.h"

#include <gtest/gtest.h>

namespace kiv::zarn {
namespace {

using EdgeRect = WindowImpl::EdgeRect;
using kiv::zarw::Size;

struct ClampCase {
  const char *what;
  EdgeRect proposed;
  Size min_bounds;
  Size max_bounds;
  EdgeRect expected;
  bool changed;
};

TEST(ZarnWindow, TheSizingClampMovesOnlyTheRightAndBottomEdges) {
  const Size no_max = Size::_infinity;
  const ClampCase cases[] = {
      // The left edge dragged right past the minimum width: the window widens to the right.
      {"left edge below min width", {150, 100, 200, 400}, {200, 100}, no_max, {150, 100, 350, 400}, true},
      {"top edge below min height", {100, 390, 500, 400}, {100, 50}, no_max, {100, 390, 500, 440}, true},
      {"right edge past max width", {100, 100, 900, 400}, {0, 0}, {300, 1000}, {100, 100, 400, 400}, true},
      {"within the limits", {100, 100, 400, 400}, {100, 100}, {500, 500}, {100, 100, 400, 400}, false},
      {"limits rounded half up", {0, 0, 10, 10}, {20.5f, 20.4f}, no_max, {0, 0, 21, 20}, true},
      {"max applies after min", {0, 0, 10, 10}, {50, 50}, {30, 40}, {0, 0, 30, 40}, true},
      {"no limits", {-20, -30, 0, 0}, {0, 0}, no_max, {-20, -30, 0, 0}, false},
  };
  for (const ClampCase &c : cases) {
    EdgeRect rect = c.proposed;
    EXPECT_EQ(WindowImpl::clamp_sizing(rect, c.min_bounds, c.max_bounds), c.changed) << c.what;
    EXPECT_EQ(rect, c.expected) << c.what;
  }
}

} // namespace
} // namespace kiv::zarn
