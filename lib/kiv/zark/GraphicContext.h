#pragma once

// The drawing context handed down the display tree: a device context of the
// GUI framework plus three scoped stacks, the local-to-device transform, the
// aspects published for a subtree and the marks of ancestors. The transform
// is not pushed into the device: primitives map their geometry with apply.
// Video thread (the drawing thread) only.

#include "kiv/zark/AspectStack.h"
#include "kiv/zark/GraphicState.h"
#include "kiv/zark/MarkStack.h"
#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarw/geom/AffineTransform.h"

#include <cassert>
#include <typeinfo>
#include <vector>

namespace kiv::zark {

class GraphicContext {
public:
  using GraphicStateStack = std::vector<GraphicState>;
  using Snap = kiv::zarw::AffineTransform::Snap;

  explicit GraphicContext(kiv::zarn::GraphicContextInterface &context);
  GraphicContext(const GraphicContext &) = delete;
  GraphicContext &operator=(const GraphicContext &) = delete;
  virtual ~GraphicContext() = default;

  kiv::zarn::GraphicContextInterface &get() const { return _context; }
  const kiv::zarw::AffineTransform &use_transform() const { return _graphic_state_stack.back()._affine_transform; }
  unsigned int get_stack_size() const { return unsigned(_graphic_state_stack.size()); }

  void save();
  // Refused (logged) at the base level, which stays.
  void restore();
  void reset_stack();
  void copy_stack(const GraphicContext &other);

  void translate(float dx, float dy);
  void translate(float &old_x, float &old_y, float dx, float dy);
  void override_translate(float x, float y);
  void scale(float sx, float sy);
  void rotate(float angle);
  void reset_to_identity();

  void apply(kiv::zarw::Point &p, bool hint_flag) const { use_transform().apply(p, snap(hint_flag)); }
  void apply(kiv::zarw::Size &s, bool hint_flag) const { use_transform().apply(s, snap(hint_flag)); }
  void apply(kiv::zarw::Rect &r, bool hint_flag) const { use_transform().apply(r, snap(hint_flag)); }
  void apply(kiv::zarw::Quad &q, bool hint_flag) const { use_transform().apply(q, snap(hint_flag)); }
  void apply_inverse(kiv::zarw::Point &p, bool hint_flag) const { use_transform().apply_inverse(p, snap(hint_flag)); }
  void apply_inverse(kiv::zarw::Size &s, bool hint_flag) const { use_transform().apply_inverse(s, snap(hint_flag)); }
  void apply_inverse(kiv::zarw::Rect &r, bool hint_flag) const { use_transform().apply_inverse(r, snap(hint_flag)); }
  void apply_inverse(kiv::zarw::Quad &q, bool hint_flag) const { use_transform().apply_inverse(q, snap(hint_flag)); }
  kiv::zarw::Point get_inv_px() { return _graphic_state_stack.back().get_inv_px(); }

  template <class T>
  void set(T &aspect) {
    _aspect_stack.set<T>(&aspect);
  }
  // An aspect of exactly type T must be published.
  template <class T>
  const T &get() const {
    const T *ptr = _aspect_stack.get<T>();
    assert(ptr != nullptr && "no aspect of this type is published");
    return *ptr;
  }
  template <class T>
  T &use() const {
    T *ptr = _aspect_stack.use<T>();
    assert(ptr != nullptr && "no aspect of this type is published");
    return *ptr;
  }
  template <class T>
  const T *get_ptr() const {
    return _aspect_stack.get<T>();
  }

  void mark(const std::type_info *type_ptr, unsigned int id) { _mark_stack.set(type_ptr, id); }
  template <class T>
  void mark(unsigned int id) {
    _mark_stack.set<T>(id);
  }
  // From current local coordinates into those of the state in which the
  // newest mark of type T numbered id was set (the base state when none).
  template <class T>
  void convert_to_mark(kiv::zarw::Point &point, unsigned int id) const {
    apply(point, false);
    const unsigned int level = _mark_stack.find<T>(id);
    _graphic_state_stack[level]._affine_transform.apply_inverse(point, Snap::no);
  }
  const MarkStack &use_mark_stack() const { return _mark_stack; }

private:
  static Snap snap(bool hint_flag) { return hint_flag ? Snap::yes : Snap::no; }
  GraphicState &use_state() { return _graphic_state_stack.back(); }

  kiv::zarn::GraphicContextInterface &_context;
  GraphicStateStack _graphic_state_stack;
  AspectStack _aspect_stack;
  MarkStack _mark_stack;
};

} // namespace kiv::zark
