#pragma once

#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AioMax.h"
#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/conc/AtomicPtr.h"
#include "kiv/conc/LockFreeCell.h"
#include "kiv/conc/LockFreeStack.h"

#include <memory>
#include <mutex>

namespace kiv::conc {

// A pool of cells for LockFreeStack and LockFreeQueue. Any number of threads
// may take and return cells at once without locking or allocating; only
// growth allocates, one zone at a time under a mutex. Zone i holds
// BASE_SIZE * 1.5^i cells (64, 96, 144, 216, ...); cells never move and are
// never freed while the pool lives, so a thread may still read the link of a
// cell that another thread has just taken.
template <class T>
class CellPool {
public:
  using CellType = LockFreeCell<T>;

  static constexpr int MAX_NBR_ZONES = 64;
  static constexpr int BASE_SIZE = 64;
  static constexpr int GROW_RATE_NUM = 3;
  static constexpr int GROW_RATE_DEN = 2;

  CellPool() = default;
  virtual ~CellPool() { clear_all(); }
  CellPool(const CellPool &) = delete;
  CellPool &operator=(const CellPool &) = delete;

  // Creates the missing zones among the first ones that together hold at
  // least nbr_cells cells (at most MAX_NBR_ZONES zones). The allocator's
  // exception passes on.
  void expand_to(long nbr_cells) {
    long size = BASE_SIZE;
    long total = 0;
    int index = 0;
    while (total < nbr_cells && index < MAX_NBR_ZONES) {
      if (_zone_list[index].read_ptr() == nullptr) {
        allocate_zone(size, _zone_list[index]);
      }
      total += size;
      size = compute_grown_size(size);
      ++index;
    }
    AtomicIntOp_exec(_nbr_zones, AioMax<int>(index));
  }

  // A free cell, or null when none is free and either autogrow_flag is false
  // or all MAX_NBR_ZONES zones exist. With autogrow_flag, an exhausted pool
  // gets its next zone.
  CellType *take_cell(bool autogrow_flag) {
    for (;;) {
      // Noted before the pop, so that a zone added meanwhile by another thread
      // is not added twice. Noted again each round: when other threads took
      // the new cells, this take grows the pool further instead of spinning
      // until a cell comes back.
      const int nbr_zones = _nbr_zones;
      if (CellType *const cell_ptr = _cell_stack.pop()) {
        AtomicIntOp_exec(_nbr_avail_cells, AioAdd<unsigned int>(~0u));
        return cell_ptr;
      }
      if (!autogrow_flag || nbr_zones >= MAX_NBR_ZONES) {
        return nullptr;
      }
      expand_to(compute_total_size_for_zones(nbr_zones + 1));
    }
  }

  // Up to max_nbr free cells in one step, without growth, linked through
  // _next_ptr (the last link null), or null when none is free. nbr gets the
  // count and last_ptr the last cell.
  CellType *take_cells(int max_nbr, int &nbr, CellType *&last_ptr) {
    bool contig_flag = false;
    return take_cells(max_nbr, nbr, last_ptr, contig_flag);
  }

  // The same; contig_flag tells whether each cell follows the one before in
  // memory.
  CellType *take_cells(int max_nbr, int &nbr, CellType *&last_ptr, bool &contig_flag) {
    CellType *const first_ptr = _cell_stack.pop_chain(max_nbr, nbr, last_ptr, contig_flag);
    if (first_ptr != nullptr) {
      AtomicIntOp_exec(_nbr_avail_cells, AioAdd<unsigned int>(0u - static_cast<unsigned int>(nbr)));
    }
    return first_ptr;
  }

  // Returns nbr cells linked from first to last through _next_ptr in one
  // step; they must come from this pool and be held by the caller.
  void return_cells(CellType &first, CellType &last, int nbr) {
    AtomicIntOp_exec(_nbr_avail_cells, AioAdd<unsigned int>(static_cast<unsigned int>(nbr)));
    _cell_stack.push_chain(first, last);
  }

  // cell must come from this pool and be held by the caller.
  void return_cell(CellType &cell) {
    // Counted before the push, so the count never drops below the number of
    // cells on the stack (it is unsigned).
    AtomicIntOp_exec(_nbr_avail_cells, AioAdd<unsigned int>(1));
    _cell_stack.push(cell);
  }

  // Frees every zone. No cell of the pool may be in use, and no other thread
  // may use the pool meanwhile.
  void clear_all() {
    while (_cell_stack.pop() != nullptr) {
    }
    for (int index = 0; index < MAX_NBR_ZONES; ++index) {
      delete[] _zone_list[index].swap(nullptr);
    }
    _nbr_zones = 0;
    _nbr_avail_cells = 0u;
  }

  // Cells on the free stack (a snapshot while other threads work).
  unsigned int get_nbr_avail_cells() const { return _nbr_avail_cells; }
  // Zone slots in use: highest created zone + 1.
  int get_nbr_zones() const { return _nbr_zones; }

  // The size of the zone after one of size cells.
  static long compute_grown_size(long size) { return size * GROW_RATE_NUM / GROW_RATE_DEN; }

  // Cells in the first nbr_zones zones together (0 for nbr_zones <= 0); zones
  // beyond MAX_NBR_ZONES count nothing.
  static long compute_total_size_for_zones(int nbr_zones) {
    long size = BASE_SIZE;
    long total = 0;
    for (int index = 0; index < nbr_zones && index < MAX_NBR_ZONES; ++index) {
      total += size;
      size = compute_grown_size(size);
    }
    return total;
  }

private:
  void allocate_zone(long nbr_cells, AtomicPtr<CellType> &slot) {
    std::lock_guard<std::mutex> guard(_alloc_mutex);
    // Another thread may have created it while this one waited.
    if (slot.read_ptr() != nullptr) {
      return;
    }
    std::unique_ptr<CellType[]> zone(new CellType[nbr_cells]);
    if (slot.cas(zone.get(), nullptr) != nullptr) {
      return;
    }
    CellType *const cell_arr = zone.release();
    // Pushed from the end, so that cells come out in address order: a run of
    // cells taken and walked together is then read ahead by the processor.
    for (long pos = nbr_cells - 1; pos >= 0; --pos) {
      AtomicIntOp_exec(_nbr_avail_cells, AioAdd<unsigned int>(1));
      _cell_stack.push(cell_arr[pos]);
    }
  }

  // The free stack and the counts that change with it share one cache line:
  // a take or a return then moves one line between threads, not two.
  alignas(64) LockFreeStack<T> _cell_stack;
  AtomicInt<unsigned int> _nbr_avail_cells{0u};
  AtomicInt<int> _nbr_zones{0};
  alignas(64) AtomicPtr<CellType> _zone_list[MAX_NBR_ZONES];
  // Serialises zone creation. A plain lock: this library stands below the
  // system library's locks (they log, and the log's ring uses this library).
  std::mutex _alloc_mutex;
};

} // namespace kiv::conc
