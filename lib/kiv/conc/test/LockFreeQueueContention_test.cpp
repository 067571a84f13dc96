// The queue under contention: the dummy cell left out of the list while
// several cells wait, and the back-off that keeps contending threads apart.

#include "kiv/conc/LockFreeQueue.h"
#include "kiv/conc/SpinBackoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Item {
  std::atomic<int> held{0}; // 1 while some thread holds the cell
  int producer = -1;
  long seq = -1;
};

using Cell = kiv::conc::LockFreeCell<Item>;
using Queue = kiv::conc::LockFreeQueue<Item>;
using Clock = std::chrono::steady_clock;

void run_threads(int nbr_threads, const std::function<void(int)> &body) {
  std::atomic<bool> go{false};
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < nbr_threads; ++t) {
    thread_arr.emplace_back([&go, &body, t] {
      while (!go.load()) {
        std::this_thread::yield();
      }
      body(t);
    });
  }
  go.store(true);
  for (auto &thread : thread_arr) {
    thread.join();
  }
}

// Steps on one queue from one thread: 'e' enqueues the next cell of the list,
// 'c' enqueues the next three as a chain, 'd' dequeues and expects the oldest
// cell not yet dequeued (or null when none is left).
struct Script {
  const char *name;
  const char *steps;
};

TEST(LockFreeQueue, CellsComeOutInOrderWhateverWayTheDummyTook) {
  static const Script script_arr[] = {
      {"dummy taken out, then a lone cell needs it", "eeeddedd"},
      {"cells enqueued while the dummy is out", "eeedeeddddd"},
      {"chain behind a lone cell while the dummy is out", "eedcdddddd"},
      {"chain first, then singles, drained twice", "cedddddeedddd"},
      {"alternating", "ededededeeddd"},
  };
  for (const Script &script : script_arr) {
    SCOPED_TRACE(script.name);
    Queue queue;
    std::vector<Cell> cell_arr(16);
    std::size_t nbr_in = 0;
    std::size_t nbr_out = 0;
    for (const char *step = script.steps; *step != '\0'; ++step) {
      switch (*step) {
      case 'e':
        queue.enqueue(cell_arr[nbr_in++]);
        break;
      case 'c':
        cell_arr[nbr_in]._next_ptr = &cell_arr[nbr_in + 1];
        cell_arr[nbr_in + 1]._next_ptr = &cell_arr[nbr_in + 2];
        cell_arr[nbr_in + 2]._next_ptr = nullptr;
        queue.enqueue_chain(cell_arr[nbr_in]);
        nbr_in += 3;
        break;
      default: {
        Cell *const expected = (nbr_out < nbr_in) ? &cell_arr[nbr_out++] : nullptr;
        EXPECT_EQ(expected, queue.dequeue()) << "step " << (step - script.steps);
        break;
      }
      }
    }
    ASSERT_EQ(nbr_in, nbr_out);
    EXPECT_EQ(nullptr, queue.dequeue());
  }
}

TEST(LockFreeQueueStress, ThreadsPassingSingleCellsAndChainsLoseDuplicateAndReorderNone) {
  // Every thread both enqueues (one cell or a chain) and dequeues, so the
  // dummy is taken out and put back by many threads, and a queue that holds
  // several cells meets one that holds a lone cell all the time.
  constexpr int NBR_THREADS = 8;
  constexpr int NBR_CELLS_PER_THREAD = 6;
  constexpr long NBR_ROUNDS = 100000;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  Queue queue;
  std::vector<Cell> cell_arr(NBR_THREADS * NBR_CELLS_PER_THREAD);
  std::atomic<int> nbr_dup{0};
  std::atomic<int> nbr_out_of_order{0};
  std::atomic<bool> timed_out{false};

  run_threads(NBR_THREADS, [&](int t) {
    std::vector<Cell *> held_arr;
    for (int i = 0; i < NBR_CELLS_PER_THREAD; ++i) {
      Cell &cell = cell_arr[t * NBR_CELLS_PER_THREAD + i];
      cell._val.held = 1;
      held_arr.push_back(&cell);
    }
    std::vector<long> last_seq(NBR_THREADS, -1);
    long seq = 0;
    for (long round = 0; round < NBR_ROUNDS; ++round) {
      if (Clock::now() > deadline) {
        timed_out = true;
        break;
      }
      const int choice = static_cast<int>((round * 7 + t) % 5);
      if (!held_arr.empty() && choice < 3) {
        // Link one to three of the held cells, in sequence order.
        const std::size_t len = std::min<std::size_t>(held_arr.size(), 1 + (round + t) % 3);
        Cell *first = nullptr;
        Cell *prev = nullptr;
        for (std::size_t i = 0; i < len; ++i) {
          Cell *const cell = held_arr.back();
          held_arr.pop_back();
          if (cell->_val.held.exchange(0) != 1) {
            ++nbr_dup;
          }
          cell->_val.producer = t;
          cell->_val.seq = seq++;
          cell->_next_ptr = nullptr;
          if (prev == nullptr) {
            first = cell;
          } else {
            prev->_next_ptr = cell;
          }
          prev = cell;
        }
        if (len == 1) {
          queue.enqueue(*first);
        } else {
          queue.enqueue_chain(*first);
        }
      } else if (Cell *const cell = queue.dequeue()) {
        if (cell->_val.held.exchange(1) != 0) {
          ++nbr_dup;
        }
        // What one thread takes out of one producer comes in that producer's
        // order.
        if (cell->_val.seq <= last_seq[cell->_val.producer]) {
          ++nbr_out_of_order;
        }
        last_seq[cell->_val.producer] = cell->_val.seq;
        held_arr.push_back(cell);
      }
    }
    // Hand everything back to the queue for the count below; other threads
    // may still be taking cells out.
    for (Cell *cell : held_arr) {
      cell->_val.held = 0;
      cell->_val.producer = t;
      cell->_val.seq = seq++;
      queue.enqueue(*cell);
    }
  });

  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(0, nbr_dup.load());
  EXPECT_EQ(0, nbr_out_of_order.load());
  std::size_t nbr_found = 0;
  while (Cell *const cell = queue.dequeue()) {
    EXPECT_EQ(0, cell->_val.held.exchange(1));
    ++nbr_found;
  }
  EXPECT_EQ(cell_arr.size(), nbr_found);
}

TEST(LockFreeQueueStress, ThreadsPassingChainsAndTakingRunsLoseDuplicateAndReorderNone) {
  // As above, with chains whose last cell is given (the tail jumps to it) and
  // runs of cells taken at once, beside single dequeues.
  constexpr int NBR_THREADS = 8;
  constexpr int NBR_CELLS_PER_THREAD = 8;
  constexpr long NBR_ROUNDS = 100000;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  Queue queue;
  std::vector<Cell> cell_arr(NBR_THREADS * NBR_CELLS_PER_THREAD);
  std::atomic<int> nbr_dup{0};
  std::atomic<int> nbr_out_of_order{0};
  std::atomic<bool> timed_out{false};

  run_threads(NBR_THREADS, [&](int t) {
    std::vector<Cell *> held_arr;
    for (int i = 0; i < NBR_CELLS_PER_THREAD; ++i) {
      Cell &cell = cell_arr[t * NBR_CELLS_PER_THREAD + i];
      cell._val.held = 1;
      held_arr.push_back(&cell);
    }
    std::vector<long> last_seq(NBR_THREADS, -1);
    long seq = 0;
    auto take = [&](Cell *cell) {
      if (cell->_val.held.exchange(1) != 0) {
        ++nbr_dup;
      }
      if (cell->_val.seq <= last_seq[cell->_val.producer]) {
        ++nbr_out_of_order;
      }
      last_seq[cell->_val.producer] = cell->_val.seq;
      held_arr.push_back(cell);
    };
    for (long round = 0; round < NBR_ROUNDS; ++round) {
      if (Clock::now() > deadline) {
        timed_out = true;
        break;
      }
      const int choice = static_cast<int>((round * 7 + t) % 6);
      if (!held_arr.empty() && choice < 3) {
        const std::size_t len = std::min<std::size_t>(held_arr.size(), 1 + (round + t) % 5);
        Cell *first = nullptr;
        Cell *prev = nullptr;
        for (std::size_t i = 0; i < len; ++i) {
          Cell *const cell = held_arr.back();
          held_arr.pop_back();
          if (cell->_val.held.exchange(0) != 1) {
            ++nbr_dup;
          }
          cell->_val.producer = t;
          cell->_val.seq = seq++;
          cell->_next_ptr = nullptr;
          if (prev == nullptr) {
            first = cell;
          } else {
            prev->_next_ptr = cell;
          }
          prev = cell;
        }
        queue.enqueue_chain(*first, *prev);
      } else if (choice < 5) {
        int nbr = 0;
        Cell *cell = queue.dequeue_run(1 + static_cast<int>((round + t) % 6), nbr);
        for (int pos = 0; pos < nbr; ++pos) {
          // Read the link before the cell may go back in.
          Cell *const next = (pos + 1 < nbr) ? cell->_next_ptr.read_ptr() : nullptr;
          take(cell);
          cell = next;
        }
      } else if (Cell *const cell = queue.dequeue()) {
        take(cell);
      }
    }
    for (Cell *cell : held_arr) {
      cell->_val.held = 0;
      cell->_val.producer = t;
      cell->_val.seq = seq++;
      queue.enqueue(*cell);
    }
  });

  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(0, nbr_dup.load());
  EXPECT_EQ(0, nbr_out_of_order.load());
  std::size_t nbr_found = 0;
  while (Cell *const cell = queue.dequeue()) {
    EXPECT_EQ(0, cell->_val.held.exchange(1));
    ++nbr_found;
  }
  EXPECT_EQ(cell_arr.size(), nbr_found);
}

TEST(SpinBackoff, PausesLengthenUpToTheBoundAndCleanOperationsShortenThem) {
  // On a thread of its own: the wait is kept per thread.
  std::thread([] {
    using kiv::conc::SpinBackoff;
    EXPECT_EQ(1, SpinBackoff::get_nbr_spins());
    {
      SpinBackoff backoff;
      backoff.pause();
      EXPECT_EQ(2, SpinBackoff::get_nbr_spins());
      backoff.pause();
      EXPECT_EQ(4, SpinBackoff::get_nbr_spins());
    }
    // An operation that paused keeps its wait when it ends.
    EXPECT_EQ(4, SpinBackoff::get_nbr_spins());
    {
      SpinBackoff backoff;
      for (int i = 0; i < 20; ++i) {
        backoff.pause();
      }
    }
    EXPECT_EQ(SpinBackoff::MAX_SPINS, SpinBackoff::get_nbr_spins());

    // Operations without a pause bring it down step by step, back to 1.
    int prev = SpinBackoff::get_nbr_spins();
    int nbr_ops = 0;
    while (SpinBackoff::get_nbr_spins() > 1 && nbr_ops < 1000) {
      { SpinBackoff backoff; }
      ++nbr_ops;
      EXPECT_LT(SpinBackoff::get_nbr_spins(), prev);
      prev = SpinBackoff::get_nbr_spins();
    }
    EXPECT_EQ(1, SpinBackoff::get_nbr_spins());
    EXPECT_GT(nbr_ops, 10); // slowly, not at once
    { SpinBackoff backoff; }
    EXPECT_EQ(1, SpinBackoff::get_nbr_spins());
  }).join();
}

} // namespace
