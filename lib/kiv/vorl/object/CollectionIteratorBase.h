#pragma once

#include "kiv/vorl/object/FindMask.h"

#include <type_traits>

namespace kiv::vorl {

template <class T> class Collection;

// Iterator of a collection over the list's iterator It (forward or reverse,
// changing or const); T is the element class as shown (const T for the const
// forms). Which entries it visits is fixed when it is made.
template <class T, class Coll, class It> class CollectionIteratorBase {
public:
  using value_type = std::remove_const_t<T>;
  using reference = T &;
  using pointer = T *;

  CollectionIteratorBase() = default;
  CollectionIteratorBase(It it, It it_end, unsigned mask, bool in_post)
      : _it(it), _it_end(it_end), _all_flag((mask & FindMask_POST) != 0 && in_post),
        _added_flag((mask & FindMask_ADDED) != 0), _resident_flag((mask & FindMask_RESIDENT) != 0),
        _removed_flag((mask & FindMask_REMOVED) != 0) {}

  // A changing iterator converts to the const one of the same direction.
  template <class U, class C2, class Jt,
            std::enable_if_t<std::is_convertible_v<U *, T *> && std::is_convertible_v<Jt, It> &&
                                 !std::is_same_v<Jt, It>,
                             int> = 0>
  CollectionIteratorBase(const CollectionIteratorBase<U, C2, Jt> &other)
      : _it(other._it), _it_end(other._it_end), _all_flag(other._all_flag), _added_flag(other._added_flag),
        _resident_flag(other._resident_flag), _removed_flag(other._removed_flag) {}

  // Next matching entry; stays at the end.
  CollectionIteratorBase &operator++() {
    if (_it == _it_end) {
      return *this;
    }
    ++_it;
    skip_forward();
    return *this;
  }
  CollectionIteratorBase operator++(int) {
    CollectionIteratorBase old = *this;
    ++*this;
    return old;
  }
  // Previous matching entry; one must exist before the iterator.
  CollectionIteratorBase &operator--() {
    do {
      --_it;
    } while (!is_matching_find_mask());
    return *this;
  }
  CollectionIteratorBase operator--(int) {
    CollectionIteratorBase old = *this;
    --*this;
    return old;
  }
  CollectionIteratorBase &operator+=(int n) {
    for (; n > 0; --n) {
      ++*this;
    }
    for (; n < 0; ++n) {
      --*this;
    }
    return *this;
  }
  CollectionIteratorBase &operator-=(int n) { return *this += -n; }

  T &operator*() const { return *static_cast<T *>(_it->_obj_ptr); }
  T *operator->() const { return static_cast<T *>(_it->_obj_ptr); }

  template <class U, class C2, class Jt> bool operator==(const CollectionIteratorBase<U, C2, Jt> &other) const {
    return _it == other._it;
  }
  template <class U, class C2, class Jt> bool operator!=(const CollectionIteratorBase<U, C2, Jt> &other) const {
    return !(*this == other);
  }

  bool is_matching_find_mask() const {
    return _all_flag || (_added_flag && _it->is_added()) || (_resident_flag && _it->is_resident()) ||
           (_removed_flag && _it->is_removed());
  }

  bool is_end() const { return _it == _it_end; }

private:
  template <class U, class C2, class Jt> friend class CollectionIteratorBase;
  template <class U> friend class Collection;

  void skip_forward() {
    if (_all_flag) {
      return;
    }
    while (_it != _it_end && !is_matching_find_mask()) {
      ++_it;
    }
  }

  It _it{};
  It _it_end{};
  bool _all_flag = false;
  bool _added_flag = false;
  bool _resident_flag = false;
  bool _removed_flag = false;
};

} // namespace kiv::vorl
