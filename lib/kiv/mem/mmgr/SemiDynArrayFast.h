#pragma once

#include "kiv/mem/SemiDynArrayFastCommon.h"
#include "kiv/mem/mmgr/DynArray.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace kiv::mem::mmgr {

// The slot array of kiv::mem::SemiDynArrayFast with its three arrays on a
// memory manager. add and remove never allocate; reserve and
// reserve_and_keep do. The try_ forms report a refused block by result
// (audio thread) and never throw for it. I is the index type (int).
template <class T, class I = int>
class SemiDynArrayFast : public SemiDynArrayFastSlots<T, DynArray> {
  using Slots = SemiDynArrayFastSlots<T, DynArray>;

public:
  using DataType = T;
  using Slots::get_capacity;

  SemiDynArrayFast() = default;
  explicit SemiDynArrayFast(MemMgrInterface *mem_mgr_ptr) : Slots(mem_mgr_ptr) {}
  virtual ~SemiDynArrayFast() = default;
  // Copies take the other array's manager.
  SemiDynArrayFast(const SemiDynArrayFast &other) : Slots(other) { _iter_pos = -1; }
  // All three copies are made before any array is replaced: a refusal leaves
  // this array as it was.
  SemiDynArrayFast &operator=(const SemiDynArrayFast &other) {
    if (&other != this) {
      DynArray<T> data_arr(other._data_arr);
      DynArray<int> d2i_arr(other._data_to_index_arr);
      DynArray<int> free_arr(other._free_elt_arr);
      _data_arr.swap(data_arr);
      _data_to_index_arr.swap(d2i_arr);
      _free_elt_arr.swap(free_arr);
      _nbr_elt = other._nbr_elt;
      _iter_pos = -1;
    }
    return *this;
  }

  // The arrays go back to the former manager; the former capacity is then
  // reserved again from the new one (contents are not kept).
  void set_mem_mgr(MemMgrInterface *mem_mgr_ptr) {
    const int old_cap = get_capacity();
    _data_arr.set_mem_mgr(mem_mgr_ptr);
    _data_to_index_arr.set_mem_mgr(mem_mgr_ptr);
    _free_elt_arr.set_mem_mgr(mem_mgr_ptr);
    _nbr_elt = 0;
    _iter_pos = -1;
    reserve(old_cap);
  }
  MemMgrInterface *use_mem_mgr() const { return _data_arr.use_mem_mgr(); }
  bool is_valid() const { return _data_arr.is_valid(); }

  // Capacity n, every slot free; contents dropped. A refusal leaves the
  // array empty with capacity 0.
  bool try_reserve(int n) {
    n = std::max(n, 0);
    _nbr_elt = 0;
    _iter_pos = -1;
    if (!_data_arr.try_resize_loss(n) || !_data_to_index_arr.try_resize_loss(n) ||
        !_free_elt_arr.try_resize_loss(n)) {
      _data_arr.clear();
      _data_to_index_arr.clear();
      _free_elt_arr.clear();
      return false;
    }
    SemiDynArrayFastCommon::reset_arrays(_data_to_index_arr, _free_elt_arr, n);
    return true;
  }
  void reserve(int n) {
    if (!try_reserve(n)) {
      throw std::bad_alloc();
    }
  }

  // Capacity n keeping the slots in use (none may lie at or beyond n); the
  // next add takes the first new slot. A refusal leaves all three arrays as
  // they were.
  bool try_reserve_and_keep(int n) {
    n = std::max(n, 0);
    const int old_cap = get_capacity();
    if (n == old_cap) {
      return true;
    }
    MemMgrInterface *const mem_mgr_ptr = use_mem_mgr();
    DynArray<T> data_arr(mem_mgr_ptr);
    DynArray<int> d2i_arr(mem_mgr_ptr);
    DynArray<int> free_arr(mem_mgr_ptr);
    const int nbr_keep = std::min(n, old_cap);
    if (!data_arr.try_copy_array(_data_arr.data(), n, nbr_keep) ||
        !d2i_arr.try_copy_array(_data_to_index_arr.data(), n, nbr_keep) ||
        !free_arr.try_copy_array(_free_elt_arr.data(), n, nbr_keep)) {
      return false;
    }
    for (int s = old_cap; s < n; ++s) {
      d2i_arr[s] = s;
      free_arr[s] = s;
    }
    _data_arr.swap(data_arr);
    _data_to_index_arr.swap(d2i_arr);
    _free_elt_arr.swap(free_arr);
    _nbr_elt = std::min(_nbr_elt, n);
    _iter_pos = -1;
    return true;
  }
  void reserve_and_keep(int n) {
    if (!try_reserve_and_keep(n)) {
      throw std::bad_alloc();
    }
  }

  // The slot bookkeeping holds (for tests).
  bool check_invariant() const {
    const int cap = get_capacity();
    if (_data_to_index_arr.size() != cap || _free_elt_arr.size() != cap || _nbr_elt < 0 || _nbr_elt > cap) {
      return false;
    }
    for (int s = 0; s < cap; ++s) {
      const int p = _data_to_index_arr[s];
      if (p < 0 || p >= cap || _free_elt_arr[p] != s) {
        return false;
      }
    }
    return true;
  }

private:
  using Slots::_data_arr;
  using Slots::_data_to_index_arr;
  using Slots::_free_elt_arr;
  using Slots::_iter_pos;
  using Slots::_nbr_elt;
};

} // namespace kiv::mem::mmgr
