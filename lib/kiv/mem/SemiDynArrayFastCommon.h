#pragma once

namespace kiv::mem {

// The slot bookkeeping shared by the slot arrays: free_elt_arr is a
// permutation of the slot numbers whose first nbr_elt positions hold the
// used slots; data_to_index_arr gives each slot's position in it.
class SemiDynArrayFastCommon {
public:
  // Slot and position tables become the identity; nothing in use.
  template <class A>
  static void reset_arrays(A &data_to_index_arr, A &free_elt_arr, int capacity) {
    for (int s = 0; s < capacity; ++s) {
      data_to_index_arr[s] = s;
      free_elt_arr[s] = s;
    }
  }

  // Frees slot; the last used slot takes its position.
  template <class A>
  static void remove_internal(A &data_to_index_arr, A &free_elt_arr, int &nbr_elt, int slot) {
    const int p = data_to_index_arr[slot];
    const int q = nbr_elt - 1;
    const int last_slot = free_elt_arr[q];
    free_elt_arr[p] = last_slot;
    free_elt_arr[q] = slot;
    data_to_index_arr[last_slot] = p;
    data_to_index_arr[slot] = q;
    --nbr_elt;
  }

  // One step of an enumeration that may remove the current slot. Returns the
  // new position, -1 when the enumeration has ended.
  template <class A>
  static int remove_or_iterate(A &data_to_index_arr, A &free_elt_arr, int &nbr_elt, int iter_pos,
                               bool &remove_flag) {
    if (remove_flag) {
      remove_internal(data_to_index_arr, free_elt_arr, nbr_elt, free_elt_arr[iter_pos]);
      remove_flag = false;
    } else {
      ++iter_pos;
    }
    return (iter_pos >= nbr_elt) ? -1 : iter_pos;
  }
};

// The slot operations both slot arrays share (the heap one and the one on a
// memory manager), over their three arrays of type Arr: the stored
// elements, each slot's position, and the slots by position (those in use
// first). Storage and its growth are the arrays' own.
template <class T, template <class> class Arr>
class SemiDynArrayFastSlots {
public:
  int get_capacity() const { return static_cast<int>(_data_arr.size()); }
  int get_nbr_elt() const { return _nbr_elt; }
  bool is_full() const { return _nbr_elt == get_capacity(); }

  // The caller checks is_full first; the slot keeps what was stored last.
  int add() {
    const int slot = _free_elt_arr[_nbr_elt];
    ++_nbr_elt;
    _iter_pos = -1;
    return slot;
  }
  void remove(int slot) {
    SemiDynArrayFastCommon::remove_internal(_data_to_index_arr, _free_elt_arr, _nbr_elt, slot);
    _iter_pos = -1;
  }
  bool is_existing(int slot) const { return _data_to_index_arr[slot] < _nbr_elt; }
  T &operator[](int slot) { return _data_arr[slot]; }
  const T &operator[](int slot) const { return _data_arr[slot]; }
  void clear() {
    _nbr_elt = 0;
    _iter_pos = -1;
  }

  // Enumeration: start, then while is_rem_elt: get_index, iterate or
  // remove_or_iterate.
  void start() { _iter_pos = (_nbr_elt > 0) ? 0 : -1; }
  bool is_rem_elt() const { return _iter_pos >= 0; }
  bool has_enum_started() const { return _iter_pos >= 0; }
  void iterate() {
    ++_iter_pos;
    if (_iter_pos >= _nbr_elt) {
      _iter_pos = -1;
    }
  }
  int get_index() const { return _free_elt_arr[_iter_pos]; }
  void remove_or_iterate(bool &remove_flag) {
    _iter_pos =
        SemiDynArrayFastCommon::remove_or_iterate(_data_to_index_arr, _free_elt_arr, _nbr_elt, _iter_pos, remove_flag);
  }
  void abort_enum() { _iter_pos = -1; }

protected:
  SemiDynArrayFastSlots() = default;
  // The three arrays on one memory manager.
  template <class M>
  explicit SemiDynArrayFastSlots(M *mem_mgr_ptr)
      : _data_arr(mem_mgr_ptr), _data_to_index_arr(mem_mgr_ptr), _free_elt_arr(mem_mgr_ptr) {}
  SemiDynArrayFastSlots(const SemiDynArrayFastSlots &other) = default;
  SemiDynArrayFastSlots &operator=(const SemiDynArrayFastSlots &other) = default;
  ~SemiDynArrayFastSlots() = default;

  Arr<T> _data_arr;
  Arr<int> _data_to_index_arr;
  Arr<int> _free_elt_arr;
  int _nbr_elt = 0;
  int _iter_pos = -1;
};

} // namespace kiv::mem
