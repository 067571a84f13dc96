#pragma once

#include "kiv/vorl/object/ContainerIteratorBase.h"

namespace kiv::vorl {

// How an entry of an array's key map (key → object and marks) shows itself
// to the iterator.
struct ArrayIteratorEntry {
  static constexpr bool keyed = true;
  template <class It> static auto *object_ptr(const It &it) { return it->second._object_ptr; }
  template <class It> static bool is_added(const It &it) { return it->second.is_added(); }
  template <class It> static bool is_resident(const It &it) { return it->second.is_resident(); }
  // Removed or moved away.
  template <class It> static bool is_removed(const It &it) { return it->second.is_gone(); }
};

// Iterator of an ordered array over the key map's iterator It.
template <class T, class It> using ArrayIteratorBase = ContainerIteratorBase<T, ArrayIteratorEntry, It>;

} // namespace kiv::vorl
