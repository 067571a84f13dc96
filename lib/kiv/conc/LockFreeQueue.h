#pragma once

#include "kiv/conc/AtomicPtrIntPair.h"
#include "kiv/conc/LockFreeCell.h"
#include "kiv/conc/SpinBackoff.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace kiv::conc {

// An intrusive lock-free FIFO of cells. Any number of threads may enqueue and
// dequeue at once; nothing allocates or blocks. Cells enqueued by one thread
// come out in that thread's order. The queue neither owns nor frees its cells
// (except its own dummy), and cells must outlive every thread that may still
// use the queue.
//
// A cell leaves only when another follows it; the queue's dummy cell is what
// follows the last real cell. A dequeuer that meets the dummy at the front
// takes it out; it goes back at once behind a lone cell, and otherwise stays
// out until a dequeuer finds a lone real cell, so a queue that holds several
// cells does not pay for a trip of the dummy on every turn. While the dummy is
// on its way back, a lone cell can read as an empty queue for that moment to
// other dequeuers (never to a thread that is the only one dequeuing).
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
  // link null), in chain order. The tail is left on cell and catches up one
  // cell per later operation; prefer the form below when the last cell is
  // known.
  void enqueue_chain(CellType &cell) { enqueue_chain(cell, cell); }

  // Appends the chain first ... last (linked through _next_ptr, the last
  // link null) in chain order, and moves the tail straight to last, so that
  // later operations need not move it on cell by cell.
  void enqueue_chain(CellType &first, CellType &last) {
    SpinBackoff backoff;
    for (;;) {
      const auto tail = _tail.get_combi();
      const auto link = tail._ptr->_next_ptr.read_combi();
      if (!(_tail.get_combi() == tail)) {
        backoff.pause();
        continue;
      }
      if (link._ptr != nullptr) {
        // The tail lags behind: move it on, then try again at once (this is
        // progress, not a lost race).
        _tail.cas2(link._ptr, tail._val + 1, tail._ptr, tail._val);
        continue;
      }
      // The tail cell was still ours when its link was read; the tag of the
      // link makes this fail if the cell left the queue since.
      if (tail._ptr->_next_ptr.cas_combi(&first, link)) {
        // Failure is harmless: another thread has moved the tail on already
        // (it then catches up cell by cell).
        _tail.cas2(&last, tail._val + 1, tail._ptr, tail._val);
        return;
      }
      backoff.pause();
    }
  }

  // The cell at the front (its element is the dequeued value), or null when
  // the queue is empty. The cell's link is left as it was; enqueue clears it.
  CellType *dequeue() {
    SpinBackoff backoff;
    // Set while this call holds the dummy out of the list; it is handed on
    // only when the call returns, so a call that meets a lone cell soon after
    // puts it back without touching the flag.
    bool dummy_held_flag = false;
    for (;;) {
      const auto head = _head.get_combi();
      CellType *const next = head._ptr->_next_ptr.read_ptr();
      if (next == nullptr) {
        // The front cell is the last one; the tail need not be read.
        if (!(_head.get_combi() == head)) {
          backoff.pause();
          continue;
        }
        if (head._ptr == &_dummy) {
          return nullptr;
        }
        if (!dummy_held_flag && !take_free_dummy()) {
          // Another thread is putting the dummy back behind this lone cell.
          return nullptr;
        }
        // A lone real cell: put the dummy behind it so that it can leave.
        dummy_held_flag = false;
        _dummy._next_ptr = nullptr;
        enqueue_chain(_dummy);
        continue;
      }
      // The tail is read between the two readings of the head, so that next
      // is the link of a cell that was at the front while the tail was seen.
      const auto tail = _tail.get_combi();
      if (!(_head.get_combi() == head)) {
        backoff.pause();
        continue;
      }
      if (head._ptr == tail._ptr) {
        // The tail must not stay on a cell that leaves: move it on first.
        _tail.cas2(next, tail._val + 1, tail._ptr, tail._val);
        continue;
      }
      if (!_head.cas2(next, head._val + 1, head._ptr, head._val)) {
        backoff.pause();
        continue;
      }
      if (head._ptr == &_dummy) {
        // The dummy came out first. Behind a lone cell it goes back at once
        // (the usual case of a loop draining its queue); otherwise it stays
        // out until a lone cell needs it.
        if (next->_next_ptr.read_ptr() == nullptr) {
          _dummy._next_ptr = nullptr;
          enqueue_chain(_dummy);
        } else {
          dummy_held_flag = true;
        }
        continue;
      }
      if (dummy_held_flag) {
        _dummy_free_flag.store(true, std::memory_order_release);
      }
      return head._ptr;
    }
  }

  // Up to max_nbr cells from the front in one step, or null when the queue is
  // empty; nbr gets the count. The cells come in queue order, each linked to
  // the next through _next_ptr (the last one's link is left as it was, so it
  // must not be followed). Never takes the last cell of the list nor the
  // dummy along with others: those go one at a time, as in dequeue.
  CellType *dequeue_run(int max_nbr, int &nbr) {
    bool contig_flag = false;
    return dequeue_run(max_nbr, nbr, contig_flag);
  }

  // The same; contig_flag tells whether each cell of the run follows the one
  // before in memory, so that the caller may step through them without
  // reading their links.
  CellType *dequeue_run(int max_nbr, int &nbr, bool &contig_flag) {
    SpinBackoff backoff;
    for (;;) {
      const auto head = _head.get_combi();
      const auto tail = _tail.get_combi();
      CellType *const first_ptr = head._ptr;
      if (max_nbr <= 1 || first_ptr == &_dummy || first_ptr == tail._ptr) {
        break;
      }
      // Links of cells ahead of the tail do not change while they stay in the
      // queue; if one left meanwhile, the head's tag has moved and the
      // compare-exchange below fails. Cells are never freed, so reading a
      // stale link is safe.
      int count = 1;
      CellType *next_ptr = first_ptr->_next_ptr.read_ptr();
      const bool first_contig_flag = (next_ptr == first_ptr + 1);
      // Cells up to the first link that jumps (the cell holding it
      // included), or -1.
      int contig_nbr = -1;
      while (count < max_nbr && next_ptr != nullptr && next_ptr != &_dummy && next_ptr != tail._ptr) {
        // Each link is read once: the walk is a chain of dependent loads.
        CellType *const after_ptr = next_ptr->_next_ptr.read_ptr();
        // Cells of a pool lie mostly in address order: reading ahead turns
        // the walk's chain of misses into a stream.
        __builtin_prefetch(reinterpret_cast<const char *>(next_ptr) + PREFETCH_DIST);
        if (after_ptr == next_ptr + 1) {
          // A stretch of cells that follow each other in memory: each next
          // address is known before its link is read, so the processor reads
          // several links at once instead of waiting for each (hidden from
          // the compiler, which would otherwise step through the link just
          // read). The run's bound, the tail and the dummy can only be met at
          // known addresses ahead, so one comparison per cell stops the
          // stretch before the nearest of them; the loop above then looks at
          // the cell reached as usual.
          CellType *const stretch_ptr = next_ptr;
          const std::uintptr_t stop_addr = compute_stretch_stop(next_ptr, max_nbr - count, tail._ptr);
          for (;;) {
            asm("" : "+r"(next_ptr));
            ++next_ptr;
            if (reinterpret_cast<std::uintptr_t>(next_ptr) >= stop_addr) {
              break;
            }
            CellType *const link_ptr = next_ptr->_next_ptr.read_ptr();
            __builtin_prefetch(reinterpret_cast<const char *>(next_ptr) + PREFETCH_DIST);
            if (link_ptr != next_ptr + 1) {
              break;
            }
          }
          count += static_cast<int>(next_ptr - stretch_ptr);
          continue;
        }
        if (after_ptr == nullptr) {
          break;
        }
        next_ptr = after_ptr;
        ++count;
        if (contig_nbr < 0) {
          contig_nbr = count;
        }
      }
      if (!(_head.get_combi() == head)) {
        backoff.pause();
        continue;
      }
      if (next_ptr == nullptr || count == 1) {
        break;
      }
      if (_head.cas2(next_ptr, head._val + 1, head._ptr, head._val)) {
        nbr = count;
        contig_flag = first_contig_flag && (contig_nbr < 0 || count <= contig_nbr);
        return first_ptr;
      }
      backoff.pause();
    }
    contig_flag = true;
    CellType *const cell_ptr = dequeue();
    nbr = (cell_ptr != nullptr) ? 1 : 0;
    return cell_ptr;
  }

private:
  // The address before which a walk stepping through consecutive cells from
  // cell_ptr stops: past nbr_left cells, or at the tail or the dummy when
  // either lies in between (the loop of the walk then looks at the cell
  // reached as usual).
  std::uintptr_t compute_stretch_stop(const CellType *cell_ptr, int nbr_left, const CellType *tail_ptr) const {
    const auto cell_addr = reinterpret_cast<std::uintptr_t>(cell_ptr);
    std::uintptr_t stop_addr = cell_addr + static_cast<std::uintptr_t>(nbr_left) * sizeof(CellType);
    for (const CellType *bound_ptr : {tail_ptr, static_cast<const CellType *>(&_dummy)}) {
      const auto bound_addr = reinterpret_cast<std::uintptr_t>(bound_ptr);
      if (bound_addr > cell_addr && bound_addr < stop_addr) {
        stop_addr = bound_addr;
      }
    }
    return stop_addr;
  }

  // How far ahead of a walk memory is read, in bytes (a hint only: a prefetch
  // never faults).
  static constexpr int PREFETCH_DIST = 2048;

  // Ownership of the dummy while it is out of the list.
  bool take_free_dummy() {
    return _dummy_free_flag.load(std::memory_order_acquire) &&
           _dummy_free_flag.exchange(false, std::memory_order_acq_rel);
  }

  // Each on its own cache line: enqueuers and dequeuers do not slow each other.
  alignas(64) AtomicPtrIntPair<CellType> _head;
  // Set when the dummy is out of the list and no thread holds it; the thread
  // that exchanges it to false holds the dummy. Only hands over the dummy, so
  // release and acquire suffice. Beside the head: whoever touches it has just
  // read or changed the head.
  std::atomic<bool> _dummy_free_flag{false};
  alignas(64) AtomicPtrIntPair<CellType> _tail;
  alignas(64) CellType _dummy;
};

} // namespace kiv::conc
