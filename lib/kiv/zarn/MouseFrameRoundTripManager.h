#pragma once

// The paths (root to its frame) through which the mouse is inside one frame.
// A frame reached through several parents, or through repeated propagation,
// can be inside through several paths at once; it is told mouse_entered on
// the first and mouse_exited on the last. GUI thread only.

#include "kiv/zarn/Event.h"

#include <set>

namespace kiv::zarn {

class MouseFrameRoundTripManager {
public:
  // Compares from the last step backwards; a path that runs out first is
  // smaller.
  struct ReverseLess {
    bool operator()(const Event::FramePath &a, const Event::FramePath &b) const;
  };
  using FramePathSet = std::set<Event::FramePath, ReverseLess>;

  explicit MouseFrameRoundTripManager(Frame &frame) : _frame(frame) {}
  // Drops the set without touching the frames' counts.
  virtual ~MouseFrameRoundTripManager() = default;
  MouseFrameRoundTripManager(const MouseFrameRoundTripManager &) = delete;
  MouseFrameRoundTripManager &operator=(const MouseFrameRoundTripManager &) = delete;

  // True on the first entry (mouse_entered is due).
  bool notify_mouse_in(const Event &event);
  // True on the last exit (mouse_exited is due).
  bool notify_mouse_out(const Event &event);
  // Drops the paths whose step before this frame is parent.
  void unbind(Frame &parent);
  // Drops the paths that go from a to b (at the last step with frame b).
  void unbind(Frame &a, Frame &b);
  std::size_t size() const { return _frame_path_set.size(); }

private:
  static void increment(const Event::FramePath &path);
  static void decrement(const Event::FramePath &path);
  static bool has(const Event::FramePath &path, const Frame &a, const Frame &b);

  Frame &_frame;
  FramePathSet _frame_path_set;
};

} // namespace kiv::zarn
