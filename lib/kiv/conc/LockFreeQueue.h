#pragma once

#include "kiv/conc/AtomicPtrIntPair.h"
#include "kiv/conc/LockFreeCell.h"
#include "kiv/conc/SpinBackoff.h"

namespace kiv::conc {

// An intrusive lock-free FIFO of cells. Any number of threads may enqueue and
// dequeue at once; nothing allocates or blocks. Cells enqueued by one thread
// come out in that thread's order. The queue neither owns nor frees its cells
// (except its own dummy), and cells must outlive every thread that may still
// use the queue.
//
// The list always holds the queue's dummy cell, except while a dequeuer moves
// it from the front to the back; a cell leaves only when another follows it,
// so the dummy lets the last real cell out. While the dummy is on its way, a
// lone cell can read as an empty queue for that moment.
template <class T>
class LockFreeQueue {
public:
  using CellType = LockFreeCell<T>;

  LockFreeQueue() {
    _head.set(&_dummy, 0);
    _tail.set(&_dummy, 0);
  }

  virtual ~LockFreeQueue() = default;
  LockFreeQueue(const LockFreeQueue &) = delete;
  LockFreeQueue &operator=(const LockFreeQueue &) = delete;

  void enqueue(CellType &cell) {
    cell._next_ptr = nullptr;
    enqueue_chain(cell);
  }

  // Appends cell and the cells linked after it through _next_ptr (the last
  // link null), in chain order.
  void enqueue_chain(CellType &cell) {
    SpinBackoff backoff;
    for (;;) {
      const auto tail = _tail.get_combi();
      const auto link = tail._ptr->_next_ptr.read_combi();
      if (!(_tail.get_combi() == tail)) {
        continue;
      }
      if (link._ptr != nullptr) {
        // The tail lags behind: move it on, then try again.
        _tail.cas2(link._ptr, tail._val + 1, tail._ptr, tail._val);
        continue;
      }
      // The tail cell was still ours when its link was read; the tag of the
      // link makes this fail if the cell left the queue since.
      if (tail._ptr->_next_ptr.cas_combi(&cell, link)) {
        // Failure is harmless: another thread has moved the tail on already.
        _tail.cas2(&cell, tail._val + 1, tail._ptr, tail._val);
        return;
      }
      backoff.pause();
    }
  }

  // The cell at the front (its element is the dequeued value), or null when
  // the queue is empty. The cell's link is left as it was; enqueue clears it.
  CellType *dequeue() {
    SpinBackoff backoff;
    for (;;) {
      const auto head = _head.get_combi();
      const auto tail = _tail.get_combi();
      CellType *const next = head._ptr->_next_ptr.read_ptr();
      if (!(_head.get_combi() == head)) {
        continue;
      }
      if (head._ptr == tail._ptr) {
        if (next == nullptr) {
          return nullptr;
        }
        _tail.cas2(next, tail._val + 1, tail._ptr, tail._val);
        continue;
      }
      if (next == nullptr) {
        continue;
      }
      if (!_head.cas2(next, head._val + 1, head._ptr, head._val)) {
        backoff.pause();
        continue;
      }
      if (head._ptr != &_dummy) {
        return head._ptr;
      }
      // The dummy came out first: put it at the back and take the next one.
      _dummy._next_ptr = nullptr;
      enqueue_chain(_dummy);
    }
  }

private:
  // Each on its own cache line: enqueuers and dequeuers do not slow each other.
  alignas(64) AtomicPtrIntPair<CellType> _head;
  alignas(64) AtomicPtrIntPair<CellType> _tail;
  alignas(64) CellType _dummy;
};

} // namespace kiv::conc
