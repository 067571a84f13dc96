#pragma once

#include "kiv/vorl/object/FindMask.h"

#include <type_traits>

namespace kiv::vorl {

template <class T> class Array;
template <class T> class Collection;

// Whether an iterator is made while the document is in its post phase.
enum class InPost { no, yes };

// Iterator of an array or a collection over its entry container's iterator It
// (forward or reverse, changing or const). T is the element class as the
// iterator shows it (const T for the const forms); Entry says how an entry of
// It holds its object and marks. Which entries it visits is fixed when it is
// made: a later change of the post phase does not affect it.
template <class T, class Entry, class It> class ContainerIteratorBase {
public:
  using value_type = std::remove_const_t<T>;
  using reference = T &;
  using pointer = T *;

  ContainerIteratorBase() = default;
  ContainerIteratorBase(It it, It it_end, unsigned mask, InPost in_post)
      : _it(it), _it_end(it_end), _all_flag((mask & FindMask_POST) != 0 && in_post == InPost::yes),
        _added_flag((mask & FindMask_ADDED) != 0), _resident_flag((mask & FindMask_RESIDENT) != 0),
        _removed_flag((mask & FindMask_REMOVED) != 0) {}

  // A changing iterator converts to the const one of the same direction.
  template <class U, class E2, class Jt,
            std::enable_if_t<std::is_convertible_v<U *, T *> && std::is_convertible_v<Jt, It> &&
                                 !std::is_same_v<Jt, It>,
                             int> = 0>
  ContainerIteratorBase(const ContainerIteratorBase<U, E2, Jt> &other)
      : _it(other._it), _it_end(other._it_end), _all_flag(other._all_flag), _added_flag(other._added_flag),
        _resident_flag(other._resident_flag), _removed_flag(other._removed_flag) {}

  // Next matching entry in this direction; stays at the end.
  ContainerIteratorBase &operator++() {
    if (_it == _it_end) {
      return *this;
    }
    ++_it;
    skip_forward();
    return *this;
  }
  ContainerIteratorBase operator++(int) {
    ContainerIteratorBase old = *this;
    ++*this;
    return old;
  }
  // Previous matching entry; one must exist before the iterator.
  ContainerIteratorBase &operator--() {
    do {
      --_it;
    } while (!is_matching_find_mask());
    return *this;
  }
  ContainerIteratorBase operator--(int) {
    ContainerIteratorBase old = *this;
    --*this;
    return old;
  }
  ContainerIteratorBase &operator+=(int n) {
    for (; n > 0; --n) {
      ++*this;
    }
    for (; n < 0; ++n) {
      --*this;
    }
    return *this;
  }
  ContainerIteratorBase &operator-=(int n) { return *this += -n; }

  T &operator*() const { return *static_cast<T *>(Entry::object_ptr(_it)); }
  T *operator->() const { return static_cast<T *>(Entry::object_ptr(_it)); }

  template <class U, class E2, class Jt> bool operator==(const ContainerIteratorBase<U, E2, Jt> &other) const {
    return _it == other._it;
  }
  template <class U, class E2, class Jt> bool operator!=(const ContainerIteratorBase<U, E2, Jt> &other) const {
    return !(*this == other);
  }

  // Array entries only: their marks and the key under which the element is
  // filed.
  bool was_added() const
    requires Entry::keyed
  {
    return Entry::is_added(_it);
  }
  bool was_removed() const
    requires Entry::keyed
  {
    return Entry::is_removed(_it);
  }
  const auto &get_key() const
    requires Entry::keyed
  {
    return _it->first;
  }

  bool is_matching_find_mask() const {
    return _all_flag || (_added_flag && Entry::is_added(_it)) || (_resident_flag && Entry::is_resident(_it)) ||
           (_removed_flag && Entry::is_removed(_it));
  }

  bool is_end() const { return _it == _it_end; }

private:
  template <class U, class E2, class Jt> friend class ContainerIteratorBase;
  template <class U> friend class Array;
  template <class U> friend class Collection;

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
