#include "kiv/zark/PrimitiveContainer.h"

#include "kiv/zark/Animator.h"
#include "kiv/zark/GraphicContext.h"

#include <cstring>
#include <typeinfo>

namespace kiv::zark {

namespace {

template <class T>
T *read_ptr(uint32_t size, const void *data_ptr) {
  T *ptr = nullptr;
  if (size >= sizeof(ptr)) {
    std::memcpy(&ptr, data_ptr, sizeof(ptr));
  }
  return ptr;
}

bool read_flag(uint32_t size, const void *data_ptr, uint32_t pos) {
  return size > pos && static_cast<const unsigned char *>(data_ptr)[pos] != 0;
}

} // namespace

PrimitiveContainer::~PrimitiveContainer() {
  do_clear(true);
  deanimate();
}

// ---- GUI thread ----

void PrimitiveContainer::record_ptr(const char *op_0, Transaction::Proc proc, void *ptr) {
  TransactionMaster::record(op_0, proc, this, sizeof(ptr), &ptr);
}

void PrimitiveContainer::record_remove(const char *op_0, Primitive &child, bool immediate_flag) {
  unsigned char buf[sizeof(Primitive *) + 1];
  Primitive *child_ptr = &child;
  std::memcpy(buf, &child_ptr, sizeof(child_ptr));
  buf[sizeof(child_ptr)] = immediate_flag ? 1 : 0;
  TransactionMaster::record(op_0, &do_remove_proc, this, sizeof(buf), buf);
}

void PrimitiveContainer::record_clear(const char *op_0, bool immediate_flag) {
  const unsigned char flag = immediate_flag ? 1 : 0;
  TransactionMaster::record(op_0, &do_clear_proc, this, 1, &flag);
}

void PrimitiveContainer::push_back(Primitive &child) {
  record_ptr("PrimitiveContainer::push_back", &do_push_back_proc, &child);
}

void PrimitiveContainer::remove(Primitive &child) { record_remove("PrimitiveContainer::remove", child, false); }

void PrimitiveContainer::remove_immediate(Primitive &child) {
  record_remove("PrimitiveContainer::remove_immediate", child, true);
}

void PrimitiveContainer::clear() { record_clear("PrimitiveContainer::clear", false); }

void PrimitiveContainer::clear_immediate() { record_clear("PrimitiveContainer::clear_immediate", true); }

void PrimitiveContainer::intercalate(PrimitiveContainer &sub) {
  record_ptr("PrimitiveContainer::intercalate", &do_intercalate_proc, &sub);
}

void PrimitiveContainer::deintercalate(PrimitiveContainer &sub) {
  record_ptr("PrimitiveContainer::deintercalate", &do_deintercalate_proc, &sub);
}

void PrimitiveContainer::sort() { TransactionMaster::record("PrimitiveContainer::sort", &do_sort_proc, this); }

void PrimitiveContainer::set_order_nbr(Primitive &child, uint32_t order) {
  unsigned char buf[sizeof(Primitive *) + 4];
  Primitive *child_ptr = &child;
  std::memcpy(buf, &child_ptr, sizeof(child_ptr));
  std::memcpy(buf + sizeof(child_ptr), &order, 4);
  TransactionMaster::record("PrimitiveContainer::set_order_nbr", &do_set_order_nbr_proc, this, sizeof(buf), buf);
}

void PrimitiveContainer::stop() {
  Primitive::stop();
  TransactionMaster::record("PrimitiveContainer::stop", &do_stop_proc, this);
}

// ---- Video thread ----

PrimitiveContainer::PrimitivePtrList::iterator PrimitiveContainer::find_child(const Primitive &child) {
  for (auto it = _primitive_ptr_list.begin(); it != _primitive_ptr_list.end(); ++it) {
    if (it->get_primitive_ptr() == &child) {
      return it;
    }
  }
  return _primitive_ptr_list.end();
}

void PrimitiveContainer::do_push_back(Primitive &child) {
  if (child.is_referenced()) {
    const auto it = find_child(child);
    if (it != _primitive_ptr_list.end()) {
      it->resurrect();
      if (std::next(it) != _primitive_ptr_list.end()) {
        _primitive_ptr_list.splice(_primitive_ptr_list.end(), _primitive_ptr_list, it);
      }
      return;
    }
  }
  _primitive_ptr_list.emplace_back(child);
  child.do_attach(*this);
}

void PrimitiveContainer::do_remove(Primitive &child, bool immediate_flag) {
  const auto it = find_child(child);
  if (it == _primitive_ptr_list.end()) {
    return;
  }
  if (child.is_animating() && !immediate_flag) {
    it->kill();
    animate();
    return;
  }
  child.do_detach(*this);
  _primitive_ptr_list.erase(it);
  if (child.is_detachable() && !child.is_referenced()) {
    child.do_destroy();
  }
}

void PrimitiveContainer::do_clear(bool immediate_flag) {
  for (auto it = _primitive_ptr_list.begin(); it != _primitive_ptr_list.end();) {
    // The entry may go: step on first.
    Primitive &child = *it->get_primitive_ptr();
    ++it;
    do_remove(child, immediate_flag);
  }
}

void PrimitiveContainer::do_intercalate(PrimitiveContainer &sub) {
  if (find_child(sub) != _primitive_ptr_list.end()) {
    return;
  }
  while (!_primitive_ptr_list.empty()) {
    auto it = _primitive_ptr_list.begin();
    Primitive &child = *it->get_primitive_ptr();
    sub._primitive_ptr_list.push_back(*it);
    child.do_detach(*this);
    child.do_attach(sub);
    _primitive_ptr_list.erase(it);
  }
  if (!sub._animating_flag) {
    for (const auto &entry : sub._primitive_ptr_list) {
      if (entry.is_dying()) {
        sub.animate();
        break;
      }
    }
  }
  _primitive_ptr_list.emplace_back(sub);
  sub.do_attach(*this);
}

void PrimitiveContainer::do_deintercalate(PrimitiveContainer &sub) {
  if (find_child(sub) == _primitive_ptr_list.end()) {
    return;
  }
  while (!sub._primitive_ptr_list.empty()) {
    auto it = sub._primitive_ptr_list.begin();
    Primitive &child = *it->get_primitive_ptr();
    _primitive_ptr_list.push_back(*it);
    if (it->is_dying()) {
      animate();
    }
    child.do_detach(sub);
    child.do_attach(*this);
    sub._primitive_ptr_list.erase(it);
  }
  do_remove(sub, true);
}

void PrimitiveContainer::do_sort() {
  // std::list::sort is stable; unnumbered entries hold the largest key.
  _primitive_ptr_list.sort();
  invalidate_all();
}

void PrimitiveContainer::do_set_order_nbr(Primitive &child, uint32_t order) {
  const auto it = find_child(child);
  if (it != _primitive_ptr_list.end()) {
    it->set_order(order);
  }
}

void PrimitiveContainer::display_children(GraphicContext &context) {
  kiv::zarw::Rect clip = context.get().get_clip_bounding_box();
  context.apply_inverse(clip._origin, false);
  context.apply_inverse(clip._size, false);
  clip = clip.standardize();
  const kiv::zarw::Point inv_px = context.get_inv_px();
  for (const auto &entry : _primitive_ptr_list) {
    Primitive &child = *entry.get_primitive_ptr();
    if (!child.is_visible()) {
      continue;
    }
    if (child.has_bounding_box()) {
      kiv::zarw::Rect box = child.get_bounding_box() + child._origin.get_cur_value();
      const kiv::zarw::Margin &margin = child.get_margin();
      box += kiv::zarw::Margin(margin._left * inv_px._x, margin._top * inv_px._y, margin._right * inv_px._x,
                               margin._bottom * inv_px._y);
      kiv::zarw::Rect overlap = box;
      overlap &= clip;
      if (box.is_empty() || !(overlap._size._width > 0 && overlap._size._height > 0)) {
        continue;
      }
    }
    child.display(context);
  }
}

void PrimitiveContainer::invalidate_children() {
  for (const auto &entry : _primitive_ptr_list) {
    Primitive &child = *entry.get_primitive_ptr();
    if (child.is_visible()) {
      child.invalidate_all();
    }
  }
}

void PrimitiveContainer::add_mark(GraphicContext &context) {
  if (_marked_flag) {
    context.mark(&typeid(*this), _mark_id);
  }
}

void PrimitiveContainer::animate() {
  if (!_animating_flag) {
    Animator::use_instance().insert(*this);
    _animating_flag = true;
  }
}

void PrimitiveContainer::deanimate() {
  if (_animating_flag) {
    Animator::use_instance().erase(*this);
    _animating_flag = false;
  }
}

void PrimitiveContainer::tick(double /*time*/) {
  bool waiting_flag = false;
  for (auto it = _primitive_ptr_list.begin(); it != _primitive_ptr_list.end();) {
    Primitive &child = *it->get_primitive_ptr();
    const bool dying_flag = it->is_dying();
    ++it;
    if (dying_flag) {
      if (child.is_animating()) {
        waiting_flag = true;
      } else {
        do_remove(child, true);
      }
    }
  }
  if (!waiting_flag) {
    deanimate();
  }
}

void PrimitiveContainer::do_stop() {
  Primitive::do_stop();
  for (auto it = _primitive_ptr_list.begin(); it != _primitive_ptr_list.end();) {
    Primitive &child = *it->get_primitive_ptr();
    const bool dying_flag = it->is_dying();
    ++it;
    child.do_stop();
    if (dying_flag) {
      do_remove(child, true);
    }
  }
  deanimate();
}

bool PrimitiveContainer::is_animating() const {
  if (_animating_flag || Primitive::is_animating()) {
    return true;
  }
  for (const auto &entry : _primitive_ptr_list) {
    if (entry.get_primitive_ptr()->is_animating()) {
      return true;
    }
  }
  return false;
}

void PrimitiveContainer::do_push_back_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  if (auto *child_ptr = read_ptr<Primitive>(size, data_ptr)) {
    static_cast<PrimitiveContainer *>(obj_ptr)->do_push_back(*child_ptr);
  }
}

void PrimitiveContainer::do_remove_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  if (auto *child_ptr = read_ptr<Primitive>(size, data_ptr)) {
    static_cast<PrimitiveContainer *>(obj_ptr)->do_remove(*child_ptr, read_flag(size, data_ptr, sizeof(child_ptr)));
  }
}

void PrimitiveContainer::do_clear_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  static_cast<PrimitiveContainer *>(obj_ptr)->do_clear(read_flag(size, data_ptr, 0));
}

void PrimitiveContainer::do_intercalate_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  if (auto *sub_ptr = read_ptr<PrimitiveContainer>(size, data_ptr)) {
    static_cast<PrimitiveContainer *>(obj_ptr)->do_intercalate(*sub_ptr);
  }
}

void PrimitiveContainer::do_deintercalate_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  if (auto *sub_ptr = read_ptr<PrimitiveContainer>(size, data_ptr)) {
    static_cast<PrimitiveContainer *>(obj_ptr)->do_deintercalate(*sub_ptr);
  }
}

void PrimitiveContainer::do_sort_proc(void *obj_ptr, uint32_t, const void *) {
  static_cast<PrimitiveContainer *>(obj_ptr)->do_sort();
}

void PrimitiveContainer::do_set_order_nbr_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
  if (auto *child_ptr = read_ptr<Primitive>(size, data_ptr)) {
    uint32_t order = PrimitivePtrOrder::NO_ORDER;
    if (size >= sizeof(child_ptr) + 4) {
      std::memcpy(&order, static_cast<const unsigned char *>(data_ptr) + sizeof(child_ptr), 4);
    }
    static_cast<PrimitiveContainer *>(obj_ptr)->do_set_order_nbr(*child_ptr, order);
  }
}

void PrimitiveContainer::do_stop_proc(void *obj_ptr, uint32_t, const void *) {
  static_cast<PrimitiveContainer *>(obj_ptr)->do_stop();
}

} // namespace kiv::zark
