#pragma once

#include "kiv/vorl/object/ContainerIteratorBase.h"

namespace kiv::vorl {

// How an entry of a collection's list (object and marks) shows itself to the
// iterator; Coll keeps the iterators of different collections apart.
template <class Coll> struct CollectionIteratorEntry {
  static constexpr bool keyed = false;
  template <class It> static auto *object_ptr(const It &it) { return it->_obj_ptr; }
  template <class It> static bool is_added(const It &it) { return it->is_added(); }
  template <class It> static bool is_resident(const It &it) { return it->is_resident(); }
  template <class It> static bool is_removed(const It &it) { return it->is_removed(); }
};

// Iterator of a collection over the list's iterator It.
template <class T, class Coll, class It>
using CollectionIteratorBase = ContainerIteratorBase<T, CollectionIteratorEntry<Coll>, It>;

} // namespace kiv::vorl
