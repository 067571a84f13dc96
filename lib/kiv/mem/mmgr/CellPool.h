#pragma once

#include "kiv/mem/mmgr/MemMgrInterface.h"
#include "kiv/mem/mmgr/Vector.h"

#include <cstdint>
#include <new>

namespace kiv::mem::mmgr {

// A pool of cells on a memory manager, for one thread at a time. T chains the
// free cells itself: connect(T *cell) sets its link, get_child() reads it.
// Cells are built one by one as they are first bought and destroyed only with
// the pool; a freed cell keeps its state until it is used again. Zones grow by
// about half the capacity each time (1, 1, 2, 3, 4, 6, 9, 14, ... cells).
template <class T>
class CellPool {
public:
  class ZoneDesc {
  public:
    T *_zone_ptr = nullptr;
    std::int32_t _capacity = 0; // cells in the zone
    std::int32_t _nbr_elt = 0;  // cells of the zone constructed so far
  };

  explicit CellPool(MemMgrInterface *mem_mgr_ptr) : _zone_arr(mem_mgr_ptr), _mem_mgr_ptr(mem_mgr_ptr) {}

  virtual ~CellPool() {
    for (std::int32_t zone = 0; zone < _zone_arr.get_size(); ++zone) {
      ZoneDesc &desc = _zone_arr[zone];
      for (std::int32_t pos = desc._nbr_elt; pos > 0;) {
        --pos;
        desc._zone_ptr[pos].~T();
      }
      _mem_mgr_ptr->deallocate_bytes(desc._zone_ptr);
    }
    _zone_arr.kill();
  }

  CellPool(const CellPool &) = delete;
  CellPool &operator=(const CellPool &) = delete;

  // Adds one zone for the missing cells when the capacity is below nbr_cells.
  void reserve(std::int32_t nbr_cells) {
    if (_capacity < nbr_cells) {
      add_zone(nbr_cells - _capacity);
    }
  }

  bool has_free_cell() const { return _empty_ptr != nullptr; }

  // Takes the first free cell; has_free_cell() must be true.
  T *use_free_cell() {
    T *const cell_ptr = _empty_ptr;
    _empty_ptr = cell_ptr->get_child();
    return cell_ptr;
  }

  // A newly constructed cell (the free cells are not looked at).
  T *buy_new_cell() {
    if (_zone_arr.get_size() == 0 || _zone_arr.back()._nbr_elt == _zone_arr.back()._capacity) {
      add_zone(_capacity / 2 + 1);
    }
    ZoneDesc &desc = _zone_arr.use_back();
    T *const cell_ptr = new (desc._zone_ptr + desc._nbr_elt) T;
    ++desc._nbr_elt;
    return cell_ptr;
  }

  // Puts cell_ptr (one of this pool's cells, not free) at the head of the
  // free list.
  void free_cell(T *cell_ptr) {
    cell_ptr->connect(_empty_ptr);
    _empty_ptr = cell_ptr;
  }

  bool is_valid() const { return _mem_mgr_ptr != nullptr; }

private:
  void add_zone(std::int32_t nbr_cells) {
    const std::int64_t nbr_bytes = std::int64_t(nbr_cells) * std::int64_t(sizeof(T));
    if (_mem_mgr_ptr == nullptr || nbr_bytes > INT32_MAX || std::int64_t(_capacity) + nbr_cells > INT32_MAX) {
      throw std::bad_alloc();
    }
    void *const ptr = _mem_mgr_ptr->allocate_bytes(static_cast<std::int32_t>(nbr_bytes));
    if (ptr == nullptr) {
      throw std::bad_alloc();
    }
    ZoneDesc desc;
    desc._zone_ptr = static_cast<T *>(ptr);
    desc._capacity = nbr_cells;
    try {
      _zone_arr.push_back(desc);
    } catch (...) {
      _mem_mgr_ptr->deallocate_bytes(ptr);
      throw;
    }
    _capacity += nbr_cells;
  }

  Vector<ZoneDesc> _zone_arr;
  MemMgrInterface *_mem_mgr_ptr = nullptr; // not owned
  T *_empty_ptr = nullptr;                 // first free cell
  std::int32_t _capacity = 0;              // cells in all zones together
};

} // namespace kiv::mem::mmgr
