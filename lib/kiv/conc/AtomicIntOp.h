#pragma once

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AtomicInt.h"

#include <type_traits>

namespace kiv::conc {

// Applies a read-modify-write operator (AioAdd, AioAddMod, AioMax) to an
// AtomicInt atomically: read, compute, compare-exchange, again until no other
// thread changed the value in between. Lock-free, never blocks. An add is
// one atomic add instead: the same result, and far cheaper when threads
// contend for the word (shared-pointer counts).
template <class T, class OP>
class AtomicIntOp {
public:
  static void exec_both(AtomicInt<T> &atom, const OP &op, T &old_val, T &new_val) {
    if constexpr (std::is_same_v<std::remove_const_t<OP>, AioAdd<T>>) {
      old_val = atom.fetch_add(op(T(0)));
      new_val = op(old_val);
    } else {
      T cur;
      do {
        cur = atom;
        new_val = op(cur);
        old_val = atom.cas(new_val, cur);
      } while (old_val != cur);
    }
  }

  static void exec(AtomicInt<T> &atom, const OP &op) {
    T old_val;
    T new_val;
    exec_both(atom, op, old_val, new_val);
  }

  static T exec_old(AtomicInt<T> &atom, const OP &op) {
    T old_val;
    T new_val;
    exec_both(atom, op, old_val, new_val);
    return old_val;
  }

  static T exec_new(AtomicInt<T> &atom, const OP &op) {
    T old_val;
    T new_val;
    exec_both(atom, op, old_val, new_val);
    return new_val;
  }
};

template <class T, class OP>
void AtomicIntOp_exec(AtomicInt<T> &atom, const OP &op) {
  AtomicIntOp<T, OP>::exec(atom, op);
}

template <class T, class OP>
T AtomicIntOp_exec_old(AtomicInt<T> &atom, const OP &op) {
  return AtomicIntOp<T, OP>::exec_old(atom, op);
}

template <class T, class OP>
T AtomicIntOp_exec_new(AtomicInt<T> &atom, const OP &op) {
  return AtomicIntOp<T, OP>::exec_new(atom, op);
}

} // namespace kiv::conc
