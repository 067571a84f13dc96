#pragma once

#include "kiv/vorl/object/FindMask.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

namespace kiv::vorl {

template <class T> class Array;

// Iterator of an ordered array over the key map's iterator It (forward or
// reverse, changing or const). T is the element class as the iterator shows
// it (const T for the const forms). Which entries it visits is fixed when it
// is made: a later change of the post phase does not affect it.
template <class T, class It> class ArrayIteratorBase {
public:
  using value_type = std::remove_const_t<T>;
  using reference = T &;
  using pointer = T *;

  ArrayIteratorBase() = default;
  ArrayIteratorBase(It it, It it_end, unsigned mask, bool in_post)
      : _it(it), _it_end(it_end), _all_flag((mask & FindMask_POST) != 0 && in_post),
        _added_flag((mask & FindMask_ADDED) != 0), _resident_flag((mask & FindMask_RESIDENT) != 0),
        _removed_flag((mask & FindMask_REMOVED) != 0) {}

  // A changing iterator converts to the const one of the same direction.
  template <class U, class Jt,
            std::enable_if_t<std::is_convertible_v<U *, T *> && std::is_convertible_v<Jt, It> &&
                                 !std::is_same_v<Jt, It>,
                             int> = 0>
  ArrayIteratorBase(const ArrayIteratorBase<U, Jt> &other)
      : _it(other._it), _it_end(other._it_end), _all_flag(other._all_flag), _added_flag(other._added_flag),
        _resident_flag(other._resident_flag), _removed_flag(other._removed_flag) {}

  // Next matching entry in this direction; stays at the end.
  ArrayIteratorBase &operator++() {
    if (_it == _it_end) {
      return *this;
    }
    ++_it;
    skip_forward();
    return *this;
  }
  ArrayIteratorBase operator++(int) {
    ArrayIteratorBase old = *this;
    ++*this;
    return old;
  }
  // Previous matching entry; one must exist before the iterator.
  ArrayIteratorBase &operator--() {
    do {
      --_it;
    } while (!is_matching_find_mask());
    return *this;
  }
  ArrayIteratorBase operator--(int) {
    ArrayIteratorBase old = *this;
    --*this;
    return old;
  }
  ArrayIteratorBase &operator+=(int n) {
    for (; n > 0; --n) {
      ++*this;
    }
    for (; n < 0; ++n) {
      --*this;
    }
    return *this;
  }
  ArrayIteratorBase &operator-=(int n) { return *this += -n; }

  T &operator*() const { return static_cast<T &>(*_it->second._object_ptr); }
  T *operator->() const { return static_cast<T *>(_it->second._object_ptr); }

  template <class U, class Jt> bool operator==(const ArrayIteratorBase<U, Jt> &other) const {
    return _it == other._it;
  }
  template <class U, class Jt> bool operator!=(const ArrayIteratorBase<U, Jt> &other) const {
    return !(*this == other);
  }

  bool was_added() const { return _it->second.is_added(); }
  bool was_removed() const { return _it->second.is_gone(); }
  // Key under which the element is filed.
  const auto &get_key() const { return _it->first; }

  bool is_matching_find_mask() const {
    const auto &st = _it->second;
    return _all_flag || (_added_flag && st.is_added()) || (_resident_flag && st.is_resident()) ||
           (_removed_flag && st.is_gone());
  }

  bool is_end() const { return _it == _it_end; }

private:
  template <class U, class Jt> friend class ArrayIteratorBase;
  template <class U> friend class Array;

  // Moves on from _it to the first matching entry, or the end.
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
