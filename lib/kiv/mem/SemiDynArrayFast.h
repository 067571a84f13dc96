#pragma once

#include "kiv/mem/DynArray.h"
#include "kiv/mem/SemiDynArrayFastCommon.h"

#include <algorithm>

namespace kiv::mem {

// A fixed-capacity array of slots with O(1) add and remove that never moves
// its elements, and removal during enumeration. Storage is taken by reserve
// only; add and remove never allocate. I is the index type (int).
template <class T, class I = int>
class SemiDynArrayFast : public SemiDynArrayFastSlots<T, DynArray> {
  using Slots = SemiDynArrayFastSlots<T, DynArray>;

public:
  using DataType = T;
  using Slots::get_capacity;

  SemiDynArrayFast() = default;
  virtual ~SemiDynArrayFast() = default;
  SemiDynArrayFast(const SemiDynArrayFast &other) = default;
  SemiDynArrayFast &operator=(const SemiDynArrayFast &other) = default;

  // Capacity n, every slot free; contents dropped.
  void reserve(int n) {
    n = std::max(n, 0);
    _data_arr.resize_loss(n);
    _data_to_index_arr.resize_loss(n);
    _free_elt_arr.resize_loss(n);
    SemiDynArrayFastCommon::reset_arrays(_data_to_index_arr, _free_elt_arr, n);
    _nbr_elt = 0;
    _iter_pos = -1;
  }

  // Capacity n keeping the slots in use (none may lie at or beyond n).
  void reserve_and_keep(int n) {
    n = std::max(n, 0);
    const int old_cap = get_capacity();
    // All three are built before any is replaced, so they stay of one length.
    DynArray<T> data_arr;
    DynArray<int> d2i_arr;
    DynArray<int> free_arr;
    data_arr.copy_array(_data_arr.data(), old_cap, n);
    d2i_arr.copy_array(_data_to_index_arr.data(), old_cap, n);
    free_arr.copy_array(_free_elt_arr.data(), old_cap, n);
    for (int s = old_cap; s < n; ++s) {
      d2i_arr[s] = s;
      free_arr[s] = s;
    }
    _data_arr.swap(data_arr);
    _data_to_index_arr.swap(d2i_arr);
    _free_elt_arr.swap(free_arr);
    _nbr_elt = std::min(_nbr_elt, n);
    _iter_pos = -1;
  }

private:
  template <class A>
  friend class SemiDynArrayFastIterator;

  using Slots::_data_arr;
  using Slots::_data_to_index_arr;
  using Slots::_free_elt_arr;
  using Slots::_iter_pos;
  using Slots::_nbr_elt;
};

// An enumeration of its own over a SemiDynArrayFast, so several can run at
// once. Adding or removing through the array invalidates it.
template <class A>
class SemiDynArrayFastIterator {
public:
  explicit SemiDynArrayFastIterator(A &arr) : _arr_ptr(&arr) {}
  virtual ~SemiDynArrayFastIterator() = default;

  void start() { _iter_pos = (_arr_ptr->_nbr_elt > 0) ? 0 : -1; }
  bool is_rem_elt() const { return _iter_pos >= 0; }
  void iterate() {
    ++_iter_pos;
    if (_iter_pos >= _arr_ptr->_nbr_elt) {
      _iter_pos = -1;
    }
  }
  int get_index() const { return _arr_ptr->_free_elt_arr[_iter_pos]; }
  void remove_or_iterate(bool &remove_flag) {
    _iter_pos = SemiDynArrayFastCommon::remove_or_iterate(_arr_ptr->_data_to_index_arr, _arr_ptr->_free_elt_arr,
                                                          _arr_ptr->_nbr_elt, _iter_pos, remove_flag);
  }

private:
  A *_arr_ptr;
  int _iter_pos = -1;
};

} // namespace kiv::mem
