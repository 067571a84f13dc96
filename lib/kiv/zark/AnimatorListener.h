#pragma once

namespace kiv::zark {

// Whatever the animator ticks once per video frame while it moves.
class AnimatorListener {
public:
  virtual ~AnimatorListener() = default;
  virtual void tick(double time) = 0;
};

} // namespace kiv::zark
