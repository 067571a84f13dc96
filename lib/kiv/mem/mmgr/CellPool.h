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

  CellPool() = default;
  explicit CellPool(MemMgrInterface *mem_mgr_ptr) : _zone_arr(mem_mgr_ptr), _mem_mgr_ptr(mem_mgr_ptr) {}

  virtual ~CellPool() {
    erase_all_zones();
    _zone_arr.kill();
  }

  // Every zone goes back to the former manager first; cells handed out
  // before are invalid afterwards.
  void set_mem_mgr(MemMgrInterface *mem_mgr_ptr) {
    erase_all_zones();
    _zone_arr.set_mem_mgr(mem_mgr_ptr);
    _mem_mgr_ptr = mem_mgr_ptr;
  }
  MemMgrInterface *use_mem_mgr() const { return _mem_mgr_ptr; }
  std::int32_t get_capacity() const { return _capacity; }

  // Every handed-out cell becomes free again and no zone is returned: the
  // cells of the earlier zones go on the free list, the last zone hands its
  // cells out afresh (they are rebuilt then).
  void free_all_cells() {
    _empty_ptr = nullptr;
    const std::int32_t nbr_zones = _zone_arr.get_size();
    for (std::int32_t zone = 0; zone + 1 < nbr_zones; ++zone) {
      ZoneDesc &desc = _zone_arr[zone];
      for (std::int32_t pos = 0; pos < desc._nbr_elt; ++pos) {
        free_cell(desc._zone_ptr + pos);
      }
    }
    if (nbr_zones > 0) {
      erase_one_zone_cells(nbr_zones - 1);
    }
  }

  // Returns every zone to the manager; the pool is then empty.
  void erase_all_zones() {
    for (std::int32_t zone = 0; zone < _zone_arr.get_size(); ++zone) {
      ZoneDesc &desc = _zone_arr[zone];
      erase_one_zone_cells(zone);
      if (desc._zone_ptr != nullptr) {
        _mem_mgr_ptr->deallocate_bytes(desc._zone_ptr);
        desc._zone_ptr = nullptr;
      }
    }
    _zone_arr.clear();
    _empty_ptr = nullptr;
    _capacity = 0;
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
    return build_cell();
  }

  // As buy_new_cell, null when the manager refuses (no exception).
  T *try_buy_new_cell() {
    if (_zone_arr.get_size() == 0 || _zone_arr.back()._nbr_elt == _zone_arr.back()._capacity) {
      if (!try_add_zone(_capacity / 2 + 1)) {
        return nullptr;
      }
    }
    return build_cell();
  }

private:
  T *build_cell() {
    ZoneDesc &desc = _zone_arr.use_back();
    T *const cell_ptr = new (desc._zone_ptr + desc._nbr_elt) T;
    ++desc._nbr_elt;
    return cell_ptr;
  }

public:

  // Puts cell_ptr (one of this pool's cells, not free) at the head of the
  // free list.
  void free_cell(T *cell_ptr) {
    cell_ptr->connect(_empty_ptr);
    _empty_ptr = cell_ptr;
  }

  bool is_valid() const { return _mem_mgr_ptr != nullptr; }

private:
  // Destroys the zone's handed-out cells and forgets them.
  void erase_one_zone_cells(std::int32_t zone) {
    ZoneDesc &desc = _zone_arr[zone];
    for (std::int32_t pos = desc._nbr_elt; pos > 0;) {
      --pos;
      desc._zone_ptr[pos].~T();
    }
    desc._nbr_elt = 0;
  }

  void add_zone(std::int32_t nbr_cells) {
    if (!try_add_zone(nbr_cells)) {
      throw std::bad_alloc();
    }
  }

  // A refusal leaves the pool as it was.
  bool try_add_zone(std::int32_t nbr_cells) {
    const std::int64_t nbr_bytes = std::int64_t(nbr_cells) * std::int64_t(sizeof(T));
    if (_mem_mgr_ptr == nullptr || nbr_bytes > INT32_MAX || std::int64_t(_capacity) + nbr_cells > INT32_MAX) {
      return false;
    }
    void *const ptr = _mem_mgr_ptr->allocate_bytes(static_cast<std::int32_t>(nbr_bytes));
    if (ptr == nullptr) {
      return false;
    }
    ZoneDesc desc;
    desc._zone_ptr = static_cast<T *>(ptr);
    desc._capacity = nbr_cells;
    if (!_zone_arr.try_push_back(desc)) {
      _mem_mgr_ptr->deallocate_bytes(ptr);
      return false;
    }
    _capacity += nbr_cells;
    return true;
  }

  Vector<ZoneDesc> _zone_arr;
  MemMgrInterface *_mem_mgr_ptr = nullptr; // not owned
  T *_empty_ptr = nullptr;                 // first free cell
  std::int32_t _capacity = 0;              // cells in all zones together
};

} // namespace kiv::mem::mmgr
