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
  AtomicPtrIntPair<CellType> _head_ptr;
};

} // namespace kiv::conc
