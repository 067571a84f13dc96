#pragma once

#include "kiv/conc/AtomicPtrIntPair.h"
#include "kiv/conc/LockFreeCell.h"

namespace kiv::conc {

// An intrusive lock-free LIFO of cells. Any number of threads may push and pop
// at once; nothing allocates or blocks. The stack neither owns nor frees its
// cells, and cells must outlive every thread that may still use the stack.
template <class T>
class LockFreeStack {
public:
  using CellType = LockFreeCell<T>;

  LockFreeStack() = default;
  virtual ~LockFreeStack() = default;
  LockFreeStack(const LockFreeStack &) = delete;
  LockFreeStack &operator=(const LockFreeStack &) = delete;

  void push(CellType &cell) {
    typename AtomicPtrIntPair<CellType>::Combi head;
    do {
      head = _head_ptr.get_combi();
      cell._next_ptr = head._ptr;
    } while (!_head_ptr.cas2(&cell, head._val + 1, head._ptr, head._val));
  }

  // Pushes the chain first ... last, linked through _next_ptr, in one step:
  // first ends on top.
  void push_chain(CellType &first, CellType &last) {
    typename AtomicPtrIntPair<CellType>::Combi head;
    do {
      head = _head_ptr.get_combi();
      last._next_ptr = head._ptr;
    } while (!_head_ptr.cas2(&first, head._val + 1, head._ptr, head._val));
  }

  // Up to max_nbr cells from the top in one step, linked in stack order
  // through _next_ptr with a null last link, or null when the stack is empty.
  // nbr gets the count and last_ptr the last cell.
  CellType *pop_chain(int max_nbr, int &nbr, CellType *&last_ptr) {
    bool contig_flag = false;
    return pop_chain(max_nbr, nbr, last_ptr, contig_flag);
  }

  // The same; contig_flag tells whether each cell of the chain follows the
  // one before in memory, so that the caller may step through them without
  // reading their links.
  CellType *pop_chain(int max_nbr, int &nbr, CellType *&last_ptr, bool &contig_flag) {
    for (;;) {
      const auto head = _head_ptr.get_combi();
      if (head._ptr == nullptr || max_nbr <= 0) {
        nbr = 0;
        last_ptr = nullptr;
        contig_flag = true;
        return nullptr;
      }
      // Links read here may be stale when other threads change the stack
      // meanwhile (cells are never freed, so reading them is safe); any such
      // change moves the head's tag and the compare-exchange fails.
      CellType *last = head._ptr;
      int count = 1;
      CellType *next = last->_next_ptr.read_ptr();
      bool jump_flag = false;
      while (count < max_nbr && next != nullptr) {
        jump_flag = jump_flag || next != last + 1;
        // Cells of a pool lie mostly in address order: reading ahead turns
        // the walk's chain of misses into a stream.
        __builtin_prefetch(reinterpret_cast<const char *>(next) + PREFETCH_DIST);
        last = next;
        ++count;
        next = last->_next_ptr.read_ptr();
        // While each cell follows the one before in memory, the next address
        // is known before its link is read: the processor then reads several
        // links at once instead of waiting for each.
        while (count < max_nbr && next == last + 1) {
          // Hidden from the compiler, which would otherwise step through the
          // link just read, since it equals last + 1 here.
          asm("" : "+r"(last));
          ++last;
          ++count;
          __builtin_prefetch(reinterpret_cast<const char *>(last) + PREFETCH_DIST);
          next = last->_next_ptr.read_ptr();
        }
      }
      if (_head_ptr.cas2(next, head._val + 1, head._ptr, head._val)) {
        if (next != nullptr) {
          last->_next_ptr = nullptr;
        }
        nbr = count;
        last_ptr = last;
        contig_flag = !jump_flag;
        return head._ptr;
      }
    }
  }

  // The cell pushed last, or null when the stack is empty.
  CellType *pop() {
    for (;;) {
      const auto head = _head_ptr.get_combi();
      if (head._ptr == nullptr) {
        return nullptr;
      }
      // The link may be stale when another thread took the cell meanwhile;
      // the tag then makes the compare-exchange fail.
      CellType *const next = head._ptr->_next_ptr.read_ptr();
      if (_head_ptr.cas2(next, head._val + 1, head._ptr, head._val)) {
        head._ptr->_next_ptr = nullptr;
        return head._ptr;
      }
    }
  }

private:
  // How far ahead of a walk memory is read, in bytes (a hint only: a prefetch
  // never faults).
  static constexpr int PREFETCH_DIST = 2048;

  AtomicPtrIntPair<CellType> _head_ptr;
};

} // namespace kiv::conc
