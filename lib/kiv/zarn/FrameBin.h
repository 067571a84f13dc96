#pragma once

// Where released frames wait until the end of the action, and the frames
// whose removed child entries are to be purged. The view calls recycle after
// every action it processes. GUI thread only.

#include "kiv/util/SingletonBase.h"

#include <list>
#include <set>

namespace kiv::zarn {

class Frame;

class FrameBin : public kiv::util::SingletonBase<FrameBin> {
public:
  void set_destroyable(Frame &frame);
  void require_post_synchronize(Frame &frame);
  // Purges the removed entries, then deletes the released frames; frames
  // released meanwhile wait for the next call.
  void recycle();
  // A frame deleted by other means leaves the bin.
  void forget(Frame &frame);
  std::size_t get_nbr_destroyable() const { return _destroyable_frame_ptr_list.size(); }

private:
  friend class kiv::util::SingletonBase<FrameBin>;
  FrameBin() = default;

  std::list<Frame *> _destroyable_frame_ptr_list;
  std::set<Frame *> _post_sync_frame_ptr_set;
  // The frames of the recycle in progress, so that one deleted by another's
  // destructor is not deleted twice.
  std::list<Frame *> *_recycling_list_ptr = nullptr;
};

} // namespace kiv::zarn
