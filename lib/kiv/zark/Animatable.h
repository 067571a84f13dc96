#pragma once

namespace kiv::zark {

// What a primitive stops and asks about through its list of properties.
class Animatable {
public:
  virtual ~Animatable() = default;
  // GUI thread: records a stop.
  virtual void mt_stop() = 0;
  // Video thread.
  virtual void vt_stop() = 0;
  virtual bool vt_is_animating() const = 0;
};

} // namespace kiv::zark
