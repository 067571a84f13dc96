#pragma once

// The node of the retained display tree. Built and configured on the GUI
// thread, where every change is only recorded into the display transaction;
// attached, invalidated, drawn and deleted on the video thread when the
// transaction runs. Plain names record, do_ names act on the video thread,
// do_..._proc are the recorded procedures. A primitive may have several
// parents; it owns its animated properties, among them its visibility and
// origin.

#include "kiv/zark/Animatable.h"
#include "kiv/zark/TypeBool.h"
#include "kiv/zark/TypePoint.h"
#include "kiv/zarw/geom/Margin.h"
#include "kiv/zarw/geom/Rect.h"

#include <cstdint>
#include <vector>

namespace kiv::zark {

class GraphicContext;

class Primitive {
public:
  using AnimatablePtrArr = std::vector<Animatable *>;
  using PrimitivePtrArr = std::vector<Primitive *>;

  // A display scope: moves the context to the primitive's origin and back.
  class Auto {
  public:
    Auto(Primitive &prim, GraphicContext &context);
    ~Auto();
    Auto(const Auto &) = delete;
    Auto &operator=(const Auto &) = delete;

  private:
    GraphicContext &_context;
    float _old_x = 0;
    float _old_y = 0;
  };

  Primitive();
  Primitive(const Primitive &) = delete;
  Primitive &operator=(const Primitive &) = delete;

  // ---- GUI thread ----
  virtual void stop();
  virtual void set_destroyable();
  void keep_alive(double seconds);
  void remove_from_parents();
  void remove_from_parents_immediate();
  void set_order_nbr(uint32_t order);
  void set_name(const char *name_0) { _name_0 = name_0; }
  const char *get_name() const { return _name_0; }

  // ---- Video thread ----
  virtual void init_display() {}
  virtual void restore_display() {}
  virtual void display(GraphicContext & /*context*/) {}
  virtual void invalidate(const kiv::zarw::Rect &rect, const kiv::zarw::Margin &margin);
  virtual void do_stop();
  virtual bool is_animating() const;
  virtual bool is_visible() const { return _visibility.get_cur_value(); }
  virtual bool was_visible() const { return _visibility.get_prev_value(); }

  virtual ~Primitive();

  virtual void invalidate_all();
  virtual void do_notify_attached(Primitive & /*parent*/) {}
  virtual void do_notify_detaching(Primitive & /*parent*/) {}

  void do_init_display() { init_display(); }
  void do_attach(Primitive &parent);
  void do_detach(Primitive &parent);
  void do_set_destroyable();
  void do_destroy();
  void do_invalidate(const kiv::zarw::Rect &rect, const kiv::zarw::Margin &margin);
  void do_remove_from_parents(bool immediate_flag);
  void do_set_order_nbr(uint32_t order);
  bool is_destroyable() const { return _destroyable_flag; }
  bool is_detachable() const { return _parent_ptr_arr.empty() && _destroyable_flag; }
  Primitive &get_parent() const { return *_parent_ptr_arr.front(); }
  const PrimitivePtrArr &get_parent_ptr_arr() const { return _parent_ptr_arr; }

  void set_bounding_box(const kiv::zarw::Rect &bbox, const kiv::zarw::Margin &margin = kiv::zarw::Margin());
  void set_no_bounding_box() { _bbox_valid_flag = false; }
  bool has_bounding_box() const { return _bbox_valid_flag; }
  const kiv::zarw::Rect &get_bounding_box() const { return _bbox; }
  const kiv::zarw::Margin &get_margin() const { return _margin; }

  // The animated properties' constructors and destructors.
  void add_animatable(Animatable &animatable);
  void remove_animatable(Animatable &animatable);

  // Container entries.
  void inc_ref_cnt() { ++_ref_cnt; }
  void dec_ref_cnt() { --_ref_cnt; }
  bool is_referenced() const { return _ref_cnt != 0; }

  static void pre_display(float &old_x, float &old_y, GraphicContext &context, const Primitive &prim);
  static void post_display(float old_x, float old_y, GraphicContext &context);

  static void do_init_display_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_set_destroyable_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_remove_from_parents_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_set_order_nbr_proc(void *obj_ptr, uint32_t size, const void *data_ptr);

private:
  void visibility_changed();
  void origin_changed_prev();
  void origin_changed();
  void nothing_changed() {}

  AnimatablePtrArr _animatable_ptr_arr;

public:
  TypeBool<Primitive> _visibility;
  TypePoint<Primitive> _origin;

private:
  const char *_name_0 = nullptr;
  bool _bbox_valid_flag = true;
  kiv::zarw::Rect _bbox;
  kiv::zarw::Margin _margin;
  bool _destroyable_flag = false;
  PrimitivePtrArr _parent_ptr_arr;
  TypeBool<Primitive> _keep_alive_flag;
  uint32_t _ref_cnt = 0;
};

} // namespace kiv::zark
