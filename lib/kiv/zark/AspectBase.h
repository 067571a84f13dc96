#pragma once

// Theme data a layer publishes for its subtree (GraphicContext::set), made
// on the video thread while drawing, with the aspects published above it at
// hand.

namespace kiv::zark {

class GraphicContext;

class AspectBase {
public:
  AspectBase() = default;
  virtual ~AspectBase() = default;

  // Brings the aspect up to date for drawing with this context.
  virtual void make(GraphicContext &context) = 0;

protected:
  // One-time set-up, through need_make only.
  virtual void do_init(GraphicContext &context) = 0;
  // True on the first call, after do_init; false ever after.
  bool need_make(GraphicContext &context);

private:
  bool _first_flag = true;
};

} // namespace kiv::zark
