#pragma once

// Hands a shared object to the video thread: the atom holds one reference
// for the journey, dropped once the video thread has taken the pointer (or
// with a dropped transaction). The video thread keeps the last pointer set.

#include "kiv/mem/SharedPtr.h"
#include "kiv/zark/TypeObject.h"

namespace kiv::zark {

template <class P, class T>
class TypeSharedPtr : private TypeObject<P, kiv::mem::SharedPtr<T>> {
public:
  using Base = TypeObject<P, kiv::mem::SharedPtr<T>>;
  using Proc = typename Base::Proc;

  TypeSharedPtr(P &target, Proc proc) : Base(target, proc) {}

  // GUI thread.
  using Base::set;

  // Video thread.
  using Base::do_set;
  using Base::do_set_proc;
  using Base::get_cur_value;
};

} // namespace kiv::zark
