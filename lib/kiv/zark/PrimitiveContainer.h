#pragma once

// A primitive with an ordered list of children, drawn first to last. A child
// removed while it still animates stays, dying, and is drawn until its
// animations end; the container then removes it for good.

#include "kiv/zark/AnimatorListener.h"
#include "kiv/zark/Primitive.h"
#include "kiv/zark/PrimitivePtrOrder.h"

#include <cstdint>
#include <list>

namespace kiv::zark {

class PrimitiveContainer : public AnimatorListener, public virtual Primitive {
public:
  using PrimitivePtrList = std::list<PrimitivePtrOrder>;

  PrimitiveContainer() = default;
  ~PrimitiveContainer() override;

  // ---- GUI thread ----
  void push_back(Primitive &child);
  void remove(Primitive &child);
  void remove_immediate(Primitive &child);
  void clear();
  void clear_immediate();
  void intercalate(PrimitiveContainer &sub);
  void deintercalate(PrimitiveContainer &sub);
  void sort();
  void set_order_nbr(Primitive &child, uint32_t order);
  void stop() override;
  void set_destroyable() override { Primitive::set_destroyable(); }
  // Before the container is attached.
  void mark(uint32_t id) {
    _marked_flag = true;
    _mark_id = id;
  }

  // ---- Video thread ----
  void do_push_back(Primitive &child);
  void do_remove(Primitive &child, bool immediate_flag);
  void do_clear(bool immediate_flag);
  void do_intercalate(PrimitiveContainer &sub);
  void do_deintercalate(PrimitiveContainer &sub);
  void do_sort();
  void do_set_order_nbr(Primitive &child, uint32_t order);
  PrimitivePtrList::iterator find_child(const Primitive &child);
  const PrimitivePtrList &use_children() const { return _primitive_ptr_list; }
  void display_children(GraphicContext &context);
  void invalidate_children();
  void add_mark(GraphicContext &context);
  void animate();
  void deanimate();
  void tick(double time) override;
  void do_stop() override;
  bool is_animating() const override;

  static void do_push_back_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_remove_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_clear_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_intercalate_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_deintercalate_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_sort_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_set_order_nbr_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_stop_proc(void *obj_ptr, uint32_t size, const void *data_ptr);

private:
  void record_ptr(const char *op_0, Transaction::Proc proc, void *ptr);
  void record_remove(const char *op_0, Primitive &child, bool immediate_flag);
  void record_clear(const char *op_0, bool immediate_flag);

  bool _marked_flag = false;
  uint32_t _mark_id = 0;
  PrimitivePtrList _primitive_ptr_list;
  bool _animating_flag = false;
};

} // namespace kiv::zark
