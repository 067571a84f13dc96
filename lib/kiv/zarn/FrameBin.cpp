#include "kiv/zarn/FrameBin.h"

#include "kiv/zarn/Frame.h"

namespace kiv::zarn {

void FrameBin::set_destroyable(Frame &frame) { _destroyable_frame_ptr_list.push_back(&frame); }

void FrameBin::require_post_synchronize(Frame &frame) { _post_sync_frame_ptr_set.insert(&frame); }

void FrameBin::recycle() {
  std::set<Frame *> sync_set;
  sync_set.swap(_post_sync_frame_ptr_set);
  for (Frame *frame_ptr : sync_set) {
    frame_ptr->post_synchronize();
  }
  std::list<Frame *> dead_list;
  dead_list.swap(_destroyable_frame_ptr_list);
  std::list<Frame *> *const outer_ptr = _recycling_list_ptr;
  _recycling_list_ptr = &dead_list;
  while (!dead_list.empty()) {
    Frame *frame_ptr = dead_list.front();
    dead_list.pop_front();
    delete frame_ptr;
  }
  _recycling_list_ptr = outer_ptr;
}

void FrameBin::forget(Frame &frame) {
  _post_sync_frame_ptr_set.erase(&frame);
  _destroyable_frame_ptr_list.remove(&frame);
  if (_recycling_list_ptr != nullptr) {
    _recycling_list_ptr->remove(&frame);
  }
}

} // namespace kiv::zarn
