#include "kiv/zark/GraphicContext.h"

#include "kiv/odbg/Log.h"

namespace kiv::zark {

GraphicContext::GraphicContext(kiv::zarn::GraphicContextInterface &context) : _context(context) {
  _graphic_state_stack.emplace_back();
}

void GraphicContext::save() {
  _graphic_state_stack.push_back(_graphic_state_stack.back());
  _aspect_stack.save();
  _mark_stack.save();
}

void GraphicContext::restore() {
  if (_graphic_state_stack.size() <= 1) {
    KIV_LOG_ERR("GraphicContext::restore(): No saved level, the base state stays.");
    return;
  }
  _graphic_state_stack.pop_back();
  _aspect_stack.restore();
  _mark_stack.restore();
}

void GraphicContext::reset_stack() {
  _graphic_state_stack.clear();
  _graphic_state_stack.emplace_back();
  _aspect_stack.reset();
  _mark_stack.reset();
}

void GraphicContext::copy_stack(const GraphicContext &other) {
  _graphic_state_stack = other._graphic_state_stack;
  _aspect_stack = other._aspect_stack;
  _mark_stack = other._mark_stack;
}

void GraphicContext::translate(float dx, float dy) { use_state()._affine_transform.translate(dx, dy); }

void GraphicContext::translate(float &old_x, float &old_y, float dx, float dy) {
  use_state()._affine_transform.translate(old_x, old_y, dx, dy);
}

void GraphicContext::override_translate(float x, float y) { use_state()._affine_transform.override_translate(x, y); }

void GraphicContext::scale(float sx, float sy) {
  use_state()._affine_transform.scale(sx, sy);
  use_state().invalidate_inv_px();
}

void GraphicContext::rotate(float angle) {
  if (angle == 0) {
    return;
  }
  use_state()._affine_transform.rotate(angle);
  use_state().invalidate_inv_px();
}

void GraphicContext::reset_to_identity() {
  use_state()._affine_transform.reset();
  use_state().invalidate_inv_px();
}

} // namespace kiv::zark
