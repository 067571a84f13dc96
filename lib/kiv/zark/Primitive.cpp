#include "kiv/zark/Primitive.h"

#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/PrimitiveContainer.h"

#include <cstring>

#include <algorithm>

namespace kiv::zark {

Primitive::Auto::Auto(Primitive &prim, GraphicContext &context) : _context(context) {
  pre_display(_old_x, _old_y, context, prim);
}

Primitive::Auto::~Auto() { post_display(_old_x, _old_y, _context); }

void Primitive::pre_display(float &old_x, float &old_y, GraphicContext &context, const Primitive &prim) {
  const kiv::zarw::Point origin = prim._origin.get_cur_value();
  context.translate(old_x, old_y, origin._x, origin._y);
}

void Primitive::post_display(float old_x, float old_y, GraphicContext &context) {
  context.override_translate(old_x, old_y);
}

Primitive::Primitive()
    : _visibility(*this, &Primitive::visibility_changed, nullptr, false),
      _origin(*this, &Primitive::origin_changed, &Primitive::origin_changed_prev),
      _keep_alive_flag(*this, &Primitive::nothing_changed, nullptr, false) {
  // The video thread meets the primitive first, then sees it visible at its
  // origin, before anything its creator records next.
  // These records also run when their transaction is dropped (sent before
  // the video thread started): a primitive is never left unshown.
  TransactionMaster::record("Primitive::Primitive", &do_init_display_proc, this, 0, nullptr, &do_init_display_proc);
  _visibility.init(true);
  _origin.init(kiv::zarw::Point());
}

Primitive::~Primitive() = default;

void Primitive::stop() {
  for (Animatable *animatable_ptr : _animatable_ptr_arr) {
    if (animatable_ptr != nullptr) {
      animatable_ptr->mt_stop();
    }
  }
}

void Primitive::set_destroyable() {
  // Runs even from a dropped transaction, so nothing is left undeleted.
  TransactionMaster::record("Primitive::set_destroyable", &do_set_destroyable_proc, this, 0, nullptr,
                            &do_set_destroyable_proc);
}

void Primitive::keep_alive(double seconds) {
  _keep_alive_flag.stop();
  _keep_alive_flag.push(true, seconds, &step);
}

void Primitive::remove_from_parents() {
  const bool immediate_flag = false;
  TransactionMaster::record("Primitive::remove_from_parents", &do_remove_from_parents_proc, this, 1, &immediate_flag);
}

void Primitive::remove_from_parents_immediate() {
  const bool immediate_flag = true;
  TransactionMaster::record("Primitive::remove_from_parents_immediate", &do_remove_from_parents_proc, this, 1,
                            &immediate_flag);
}

void Primitive::set_order_nbr(uint32_t order) {
  TransactionMaster::record("Primitive::set_order_nbr", &do_set_order_nbr_proc, this, 4, &order);
}

void Primitive::do_remove_from_parents(bool immediate_flag) {
  // Our own reference keeps the last container from deleting us in the
  // middle of the walk; we end ourselves afterwards when due.
  inc_ref_cnt();
  size_t pos = 0;
  while (pos < _parent_ptr_arr.size()) {
    const size_t nbr_parents = _parent_ptr_arr.size();
    auto *container_ptr = dynamic_cast<PrimitiveContainer *>(_parent_ptr_arr[pos]);
    if (container_ptr != nullptr) {
      container_ptr->do_remove(*this, immediate_flag);
    }
    if (_parent_ptr_arr.size() == nbr_parents) {
      ++pos;
    }
  }
  dec_ref_cnt();
  if (is_detachable() && !is_referenced()) {
    do_destroy();
  }
}

void Primitive::do_set_order_nbr(uint32_t order) {
  for (Primitive *parent_ptr : _parent_ptr_arr) {
    auto *container_ptr = dynamic_cast<PrimitiveContainer *>(parent_ptr);
    if (container_ptr != nullptr) {
      container_ptr->do_set_order_nbr(*this, order);
    }
  }
}

void Primitive::invalidate(const kiv::zarw::Rect &rect, const kiv::zarw::Margin &margin) {
  if (is_visible() || was_visible()) {
    do_invalidate(rect, margin);
  }
}

void Primitive::invalidate_all() {
  if (is_visible() || was_visible()) {
    do_invalidate(_bbox, _margin);
  }
}

void Primitive::do_invalidate(const kiv::zarw::Rect &rect, const kiv::zarw::Margin &margin) {
  const kiv::zarw::Rect moved = rect + _origin.get_cur_value();
  for (Primitive *parent_ptr : _parent_ptr_arr) {
    parent_ptr->invalidate(moved, margin);
  }
}

void Primitive::do_stop() {
  for (Animatable *animatable_ptr : _animatable_ptr_arr) {
    if (animatable_ptr != nullptr) {
      animatable_ptr->vt_stop();
    }
  }
}

bool Primitive::is_animating() const {
  for (const Animatable *animatable_ptr : _animatable_ptr_arr) {
    if (animatable_ptr != nullptr && animatable_ptr->vt_is_animating()) {
      return true;
    }
  }
  return false;
}

void Primitive::do_attach(Primitive &parent) {
  _parent_ptr_arr.push_back(&parent);
  invalidate_all();
  do_notify_attached(parent);
}

void Primitive::do_detach(Primitive &parent) {
  do_notify_detaching(parent);
  // While the parent is still listed, so the area reaches it.
  invalidate_all();
  const auto it = std::find(_parent_ptr_arr.begin(), _parent_ptr_arr.end(), &parent);
  if (it != _parent_ptr_arr.end()) {
    _parent_ptr_arr.erase(it);
  }
}

void Primitive::do_set_destroyable() {
  _destroyable_flag = true;
  if (_parent_ptr_arr.empty()) {
    do_destroy();
  }
}

void Primitive::do_destroy() {
  do_stop();
  restore_display();
  delete this;
}

void Primitive::set_bounding_box(const kiv::zarw::Rect &bbox, const kiv::zarw::Margin &margin) {
  if (_bbox_valid_flag && bbox == _bbox && margin == _margin) {
    return;
  }
  if (is_visible()) {
    invalidate(_bbox, _margin);
    invalidate(bbox, margin);
  }
  _bbox = bbox;
  _margin = margin;
  _bbox_valid_flag = true;
}

void Primitive::add_animatable(Animatable &animatable) { _animatable_ptr_arr.push_back(&animatable); }

void Primitive::remove_animatable(Animatable &animatable) {
  // Entries stay, nulled: the list is never shortened.
  std::replace(_animatable_ptr_arr.begin(), _animatable_ptr_arr.end(), &animatable, static_cast<Animatable *>(nullptr));
}

void Primitive::do_init_display_proc(void *obj_ptr, uint32_t, const void *) {
  static_cast<Primitive *>(obj_ptr)->do_init_display();
}

void Primitive::do_set_destroyable_proc(void *obj_ptr, uint32_t, const void *) {
  static_cast<Primitive *>(obj_ptr)->do_set_destroyable();
}

void Primitive::do_remove_from_parents_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  bool immediate_flag = false;
  if (size >= 1) {
    immediate_flag = *static_cast<const unsigned char *>(data_ptr) != 0;
  }
  static_cast<Primitive *>(obj_ptr)->do_remove_from_parents(immediate_flag);
}

void Primitive::do_set_order_nbr_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  uint32_t order = PrimitivePtrOrder::NO_ORDER;
  if (size >= 4) {
    std::memcpy(&order, data_ptr, 4);
  }
  static_cast<Primitive *>(obj_ptr)->do_set_order_nbr(order);
}

void Primitive::visibility_changed() {
  if (is_visible() != was_visible()) {
    invalidate_all();
  }
}

void Primitive::origin_changed_prev() { invalidate_all(); }

void Primitive::origin_changed() { invalidate_all(); }

} // namespace kiv::zark
