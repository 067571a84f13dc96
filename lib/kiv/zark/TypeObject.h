#pragma once

// Hands a value object to the video thread, which keeps it (get_cur_value)
// and tells the owner. Plain values travel as their bytes; others as a heap
// copy, taken over once by the video thread or released with a dropped
// transaction.

#include "kiv/zark/Transaction.h"
#include "kiv/zark/private/TransactionMaster.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kiv::zark {

template <class P, class T>
class TypeObject {
public:
  using Proc = void (P::*)();

  static constexpr bool PLAIN = std::is_trivially_copyable_v<T>;

  TypeObject(P &target, Proc proc) : _target(&target), _proc(proc) {}
  TypeObject(const TypeObject &) = delete;
  TypeObject &operator=(const TypeObject &) = delete;

  // GUI thread.
  void set(const T &val) {
    if constexpr (PLAIN) {
      TransactionMaster::record("TypeObject::set", &do_set_proc, this, uint32_t(sizeof(T)), &val);
    } else {
      TransactionMaster::record_object("TypeObject::set", &do_set_proc, this, val);
    }
  }
  TypeObject &operator=(const T &val) {
    set(val);
    return *this;
  }

  // Video thread. The stored value is replaced only when it differs; the
  // owner is told either way.
  void do_set(const T &val) {
    if (_cur_val != val) {
      _cur_val = val;
    }
    if (_proc != nullptr) {
      (_target->*_proc)();
    }
  }
  const T &get_cur_value() const { return _cur_val; }

  static void do_set_proc(void *obj_ptr, uint32_t size, const void *data_ptr) {
    auto &carrier = *static_cast<TypeObject *>(obj_ptr);
    if constexpr (PLAIN) {
      if (size != sizeof(T)) {
        return;
      }
      T val;
      std::memcpy(static_cast<void *>(&val), data_ptr, sizeof(T));
      carrier.do_set(val);
    } else {
      // The travelling copy dies here.
      const auto val_ptr = Transaction::take_object<T>(size, data_ptr);
      if (val_ptr != nullptr) {
        carrier.do_set(*val_ptr);
      }
    }
  }

private:
  P *_target;
  Proc _proc;
  T _cur_val{};
};

} // namespace kiv::zark
