#include "kiv/zark/View.h"

#include "kiv/task/RunLoopGui.h"
#include "kiv/zark/GraphicContext.h"
#include "kiv/zark/private/TransactionMaster.h"
#include "kiv/zarn/GraphicContextInterface.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/View.h"

namespace kiv::zark {

View *View::create(kiv::zarn::View &view) { return new View(view); }

void View::release(View *view_ptr) { delete view_ptr; }

View::View(kiv::zarn::View &view) : _layer_aptr(new Layer), _view(view) {
  set_name("View");
  _view.bind(*this);
  _observer.set_order(OBSERVER_ORDER);
  _observer.bind_post_process<View, &View::post_process>(*this);
  kiv::task::RunLoopGui::use_instance().add(_observer);
}

View::~View() {
  kiv::task::RunLoopGui::use_instance().remove(_observer);
  // Also when never run: what this view recorded about itself must have run
  // before it goes.
  if (_attached_flag.load() || kiv::zarn::VideoThread::use_instance().is_running()) {
    clear();
  }
  _view.unbind(*this);
  // The root layer goes on the video thread.
  _layer_aptr.reset();
  TransactionMaster::use_instance().send();
}

void View::run() { TransactionMaster::record("View::run", &do_create_proc, this); }

void View::clear() {
  if (!TransactionMaster::record("View::clear", &do_clear_proc, this)) {
    return;
  }
  const uint32_t ticket = ++_nbr_clear_req;
  TransactionMaster::use_instance().send();
  while (_nbr_clear_done.load() < ticket) {
    if (!kiv::zarn::VideoThread::use_instance().wait_capped(_clear_sync, "kiv::zark::View::clear()")) {
      return;
    }
  }
}

void View::stop() { TransactionMaster::record("View::stop", &do_stop_proc, this); }

void View::post_process() { TransactionMaster::use_instance().send(); }

void View::do_create() {
  _layer_aptr->do_attach(*this);
  _attached_flag.store(true);
}

void View::do_clear() {
  Layer &layer = *_layer_aptr;
  layer.do_stop();
  layer.do_clear(true);
  if (_attached_flag.load()) {
    layer.do_detach(*this);
    _attached_flag.store(false);
  }
  _nbr_clear_done.fetch_add(1);
  _clear_sync.signal(1);
}

void View::do_stop() { _layer_aptr->do_stop(); }

bool View::is_animating() const { return _layer_aptr->is_animating(); }

void View::display(GraphicContext &context) {
  kiv::zarn::GraphicContextInterface &device = context.get();
  device.save_graphic_state();
  if (_layer_aptr.get() != nullptr && _attached_flag.load()) {
    const kiv::zarw::Point origin = _layer_aptr->_origin.get_cur_value();
    device.concat_translate(origin._x, origin._y);
    _layer_aptr->display(context);
  }
  device.restore_graphic_state();
}

void View::invalidate(const kiv::zarw::Rect &rect, const kiv::zarw::Margin &margin) {
  kiv::zarw::Rect grown = rect;
  grown += margin;
  _view.invalidate(grown);
}

void View::invalidate() { _view.invalidate(kiv::zarw::Rect(kiv::zarw::Point(), _view.get_bounds())); }

void View::draw(kiv::zarn::GraphicContextInterface &context) {
  GraphicContext zark_context(context);
  display(zark_context);
}

void View::request_invalidate_all() { invalidate(); }

void View::do_create_proc(void *obj_ptr, uint32_t, const void *) { static_cast<View *>(obj_ptr)->do_create(); }

void View::do_clear_proc(void *obj_ptr, uint32_t, const void *) { static_cast<View *>(obj_ptr)->do_clear(); }

void View::do_stop_proc(void *obj_ptr, uint32_t, const void *) { static_cast<View *>(obj_ptr)->do_stop(); }

} // namespace kiv::zark
