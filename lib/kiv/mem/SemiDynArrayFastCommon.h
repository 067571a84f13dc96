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

} // namespace kiv::mem
