#pragma once

// A recorded nudge without a value: the owner's procedure runs on the video
// thread when the transaction does.

#include "kiv/zark/private/TransactionMaster.h"

#include <cstdint>

namespace kiv::zark {

template <class P>
class TypeSignal {
public:
  using Proc = void (P::*)();

  TypeSignal(P &target, Proc proc) : _target(&target), _proc(proc) {}
  TypeSignal(const TypeSignal &) = delete;
  TypeSignal &operator=(const TypeSignal &) = delete;

  // GUI thread.
  void signal() { TransactionMaster::record("TypeSignal::signal", &do_signal_proc, this); }

  // Video thread.
  void do_signal() {
    if (_proc != nullptr) {
      (_target->*_proc)();
    }
  }

  static void do_signal_proc(void *obj_ptr, uint32_t, const void *) { static_cast<TypeSignal *>(obj_ptr)->do_signal(); }

private:
  P *_target;
  Proc _proc;
};

} // namespace kiv::zark
