#pragma once

// The video thread's animation heartbeat: ticks every registered listener
// once per frame (clock stage 1, after the transactions ran, before drawing)
// with the frame time, the time base of every key frame. Video thread only.

#include "kiv/util/SingletonBase.h"
#include "kiv/zark/AnimatorListener.h"
#include "kiv/zarn/DisplayClock.h"

#include <cstddef>
#include <map>
#include <new>

namespace kiv::zark {

// Keeps freed map nodes for reuse, so that listeners coming and going every
// frame allocate nothing once warm. Video thread only, like the animator.
template <class T>
class AnimatorNodeAllocator {
public:
  using value_type = T;
  AnimatorNodeAllocator() = default;
  template <class U>
  AnimatorNodeAllocator(const AnimatorNodeAllocator<U> &) {}
  T *allocate(std::size_t n) {
    if (n == 1 && _free_ptr != nullptr) {
      FreeNode *node_ptr = _free_ptr;
      _free_ptr = node_ptr->_next_ptr;
      return reinterpret_cast<T *>(node_ptr);
    }
    return static_cast<T *>(::operator new(n * sizeof(Slot)));
  }
  void deallocate(T *ptr, std::size_t n) {
    if (n == 1) {
      auto *node_ptr = reinterpret_cast<FreeNode *>(ptr);
      node_ptr->_next_ptr = _free_ptr;
      _free_ptr = node_ptr;
      return;
    }
    ::operator delete(ptr);
  }
  template <class U>
  bool operator==(const AnimatorNodeAllocator<U> &) const {
    return true;
  }
  template <class U>
  bool operator!=(const AnimatorNodeAllocator<U> &) const {
    return false;
  }

private:
  struct FreeNode {
    FreeNode *_next_ptr;
  };
  union Slot {
    FreeNode _free;
    alignas(T) unsigned char _bytes[sizeof(T)];
  };
  static_assert(alignof(T) <= alignof(std::max_align_t));
  inline static FreeNode *_free_ptr = nullptr;
};

class Animator : public kiv::util::SingletonBase<Animator>, public kiv::zarn::ClockListener {
public:
  using ListenerMap = std::map<AnimatorListener *, bool, std::less<AnimatorListener *>,
                               AnimatorNodeAllocator<std::pair<AnimatorListener *const, bool>>>;

  ~Animator() override = default;
  Animator(const Animator &) = delete;
  Animator &operator=(const Animator &) = delete;

  void insert(AnimatorListener &listener);
  // The entry stays (inactive) until the end of the next tick, so that a
  // listener may erase itself from its own tick.
  void erase(AnimatorListener &listener);
  double get_time() const { return _time_s; }
  bool is_time_inited() const { return _time_inited_flag; }
  static double get_fast_delay() { return 0.2; }
  static double get_moderate_delay() { return 0.5; }

  // Registers with the clock at the animator's stage (done on creation too:
  // the GUI framework below cannot reach the animator).
  void init();
  void restore();

  // Tests: the listener's entry, if any (true while active).
  bool has_entry(const AnimatorListener &listener) const;
  bool is_active(const AnimatorListener &listener) const;
  size_t get_nbr_entries() const { return _listener_map.size(); }

  // ClockListener
  void init(double time) override;
  void tick(double time) override;

private:
  friend class kiv::util::SingletonBase<Animator>;
  Animator();

  ListenerMap _listener_map;
  // Entries flagged false, purged at the end of the next tick.
  size_t _nbr_inactive = 0;
  bool _time_inited_flag = false;
  double _time_s = 0;
};

} // namespace kiv::zark
