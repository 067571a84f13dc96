#pragma once

namespace kiv::zarn {

class Frame;
class GraphicContextInterface;

// The root of what a view shows. The view's drawer calls draw once per
// rectangle to redraw, with the context clipped to it. Video thread.
class Primitive {
public:
  virtual ~Primitive() = default;

  // Draws within the context's current clip.
  virtual void draw(GraphicContextInterface &context) = 0;
  // Asks for everything the primitive covers to be redrawn.
  virtual void request_invalidate_all() = 0;

  Frame *_frame_ptr = nullptr;
  bool _visible_flag = true;
};

} // namespace kiv::zarn
