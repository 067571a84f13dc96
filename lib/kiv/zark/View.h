#pragma once

// Joins a display tree to one framework view: the parent of the tree's root
// layer, passing invalidations on to the framework view, and the framework
// primitive the view draws on the video thread. Its run-loop observer sends
// the display transaction after every batch of GUI events, after all other
// post-processing of the batch.

#include "kiv/sys/ThreadSync.h"
#include "kiv/task/Observer.h"
#include "kiv/zark/AutoPrimPtr.h"
#include "kiv/zark/Layer.h"
#include "kiv/zark/Primitive.h"
#include "kiv/zarn/Primitive.h"

#include <atomic>

namespace kiv::zarn {
class View;
}

namespace kiv::zark {

class View : public Primitive, public kiv::zarn::Primitive {
public:
  static constexpr float OBSERVER_ORDER = 1000.0f;

  static View *create(kiv::zarn::View &view);
  static void release(View *view_ptr);

  explicit View(kiv::zarn::View &view);
  // Clears the tree first when it is still attached (or the video thread
  // runs), so that the root layer never keeps a deleted parent.
  ~View() override;

  // ---- GUI thread ----
  void run();
  // Sends at once and returns once the video thread emptied and detached
  // the tree (at most the video thread's wait cap, then logged).
  void clear();
  void stop() override;
  void post_process();
  Layer &use_layer() { return *_layer_aptr; }

  // ---- Video thread ----
  void do_create();
  void do_clear();
  void do_stop() override;
  bool is_animating() const override;
  void display(GraphicContext &context) override;
  using kiv::zark::Primitive::invalidate;
  void invalidate(const kiv::zarw::Rect &rect, const kiv::zarw::Margin &margin) override;
  virtual void invalidate();
  virtual void bounding_box_changed() {}
  virtual void do_propagate_child_bounding_box_changed() {}

  // kiv::zarn::Primitive
  void draw(kiv::zarn::GraphicContextInterface &context) override;
  void request_invalidate_all() override;

  static void do_create_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_clear_proc(void *obj_ptr, uint32_t size, const void *data_ptr);
  static void do_stop_proc(void *obj_ptr, uint32_t size, const void *data_ptr);

private:
  AutoPrimPtr<Layer> _layer_aptr;
  kiv::zarn::View &_view;
  kiv::task::Observer _observer{"kiv.zark.View"};
  kiv::sys::ThreadSync _clear_sync;
  // The root layer hangs below this view (video thread writes).
  std::atomic<bool> _attached_flag{false};
  // Clears asked (GUI thread) and run (video thread): a clear that gave up
  // waiting must not release a later one.
  uint32_t _nbr_clear_req = 0;
  std::atomic<uint32_t> _nbr_clear_done{0};
};

} // namespace kiv::zark
