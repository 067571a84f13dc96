#pragma once

// A frame whose children see its coordinates scaled and rotated. Its own hit
// rectangle stays in its parent's coordinates.

#include "kiv/zarn/Frame.h"

namespace kiv::zarn {

class FrameTransform : public Frame {
public:
  explicit FrameTransform(const char *name_0) : Frame(name_0) {}

  // Plain accessors: no layout notice.
  void set_scale(float sx, float sy) {
    _scale_x = sx;
    _scale_y = sy;
  }
  void set_scale_x(float sx) { _scale_x = sx; }
  void set_scale_y(float sy) { _scale_y = sy; }
  float get_scale_x() const { return _scale_x; }
  float get_scale_y() const { return _scale_y; }
  // In turns: 1 is a full turn.
  void set_rotation(float turns) { _rotation = turns; }
  float get_rotation() const { return _rotation; }

  void push_child_transform(Event &event) {
    event.save();
    event.rotate(_rotation);
    event.scale(_scale_x, _scale_y);
  }
  void pop_child_transform(Event &event) { event.restore(); }
  void propagate_children(Event &event) override {
    push_child_transform(event);
    Frame::propagate_children(event);
    pop_child_transform(event);
  }

private:
  float _scale_x = 1.0f;
  float _scale_y = 1.0f;
  float _rotation = 0.0f;
};

} // namespace kiv::zarn
