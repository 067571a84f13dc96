#pragma once

// Calls the owner's procedure on every animator tick while started. The
// owner starts it on the video thread; the GUI thread can only record a
// stop.

#include "kiv/zark/Animator.h"
#include "kiv/zark/AnimatorListener.h"
#include "kiv/zark/private/TransactionMaster.h"

#include <cstdint>

namespace kiv::zark {

template <class P>
class TypeTicker : public AnimatorListener {
public:
  using Proc = void (P::*)();

  TypeTicker(P &target, Proc proc) : _target(&target), _proc(proc) {}
  // The animator must not tick a deleted ticker.
  ~TypeTicker() override { do_stop(); }
  TypeTicker(const TypeTicker &) = delete;
  TypeTicker &operator=(const TypeTicker &) = delete;

  // GUI thread.
  void stop() { TransactionMaster::record("TypeTicker::stop", &do_stop_proc, this); }

  // Video thread.
  void do_start() {
    if (!_started_flag) {
      Animator::use_instance().insert(*this);
      _started_flag = true;
    }
  }
  void do_stop() {
    if (_started_flag) {
      Animator::use_instance().erase(*this);
      _started_flag = false;
    }
  }
  bool is_started() const { return _started_flag; }
  void tick(double /*time*/) override {
    if (_proc != nullptr) {
      (_target->*_proc)();
    }
  }

  static void do_stop_proc(void *obj_ptr, uint32_t, const void *) { static_cast<TypeTicker *>(obj_ptr)->do_stop(); }

private:
  P *_target;
  Proc _proc;
  bool _started_flag = false;
};

} // namespace kiv::zark
