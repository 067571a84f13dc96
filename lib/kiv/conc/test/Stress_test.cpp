// Several threads push, pop, enqueue and dequeue the same cells at once; no
// cell may be lost or handed to two holders. Each loop is bounded in count or
// by a deadline, so a lost cell fails the test instead of hanging it.

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/conc/LockFreeStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Item {
  std::atomic<int> held{0}; // 1 while some thread holds the cell
  int producer = -1;
  long seq = -1;
};

using Cell = kiv::conc::LockFreeCell<Item>;
using Clock = std::chrono::steady_clock;

constexpr auto DEADLINE = std::chrono::seconds(60);

// Marks the cell as held by the caller; false when someone holds it already.
bool grab(Cell &cell) { return cell._val.held.exchange(1) == 0; }
void release(Cell &cell) { cell._val.held.store(0); }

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

TEST(LockFreeStackStress, ConcurrentPushAndPopKeepEveryCellOnce) {
  constexpr int NBR_CELLS = 64;
  constexpr int NBR_THREADS = 8;
  constexpr int NBR_ROUNDS = 40000;
  std::vector<Cell> cell_arr(NBR_CELLS);
  kiv::conc::LockFreeStack<Item> stack;
  for (Cell &cell : cell_arr) {
    stack.push(cell);
  }
  std::atomic<int> nbr_dup{0};
  run_threads(NBR_THREADS, [&](int) {
    Cell *held[2] = {nullptr, nullptr};
    for (int round = 0; round < NBR_ROUNDS; ++round) {
      // Hold up to two cells at a time, so that pops and pushes interleave.
      Cell *&slot = held[round & 1];
      if (slot != nullptr) {
        release(*slot);
        stack.push(*slot);
        slot = nullptr;
      } else if ((slot = stack.pop()) != nullptr && !grab(*slot)) {
        ++nbr_dup;
      }
    }
    for (Cell *cell : held) {
      if (cell != nullptr) {
        release(*cell);
        stack.push(*cell);
      }
    }
  });
  EXPECT_EQ(0, nbr_dup.load());
  std::set<Cell *> found;
  while (Cell *cell = stack.pop()) {
    EXPECT_TRUE(found.insert(cell).second);
  }
  EXPECT_EQ(size_t(NBR_CELLS), found.size());
}

TEST(LockFreeQueueStress, ProducersAndConsumersLoseNothingAndKeepEachProducersOrder) {
  constexpr int NBR_PRODUCERS = 4;
  constexpr int NBR_CONSUMERS = 4;
  constexpr long NBR_ITEMS = 20000; // per producer
  kiv::conc::CellPool<Item> pool;
  pool.expand_to(32);
  kiv::conc::LockFreeQueue<Item> queue;
  std::vector<std::atomic<int>> seen(NBR_PRODUCERS * NBR_ITEMS);
  std::atomic<long> nbr_consumed{0};
  std::atomic<int> nbr_dup{0};
  std::atomic<int> nbr_out_of_order{0};
  std::atomic<int> nbr_no_cell{0};
  std::atomic<bool> timed_out{false};
  const auto deadline = Clock::now() + DEADLINE;

  run_threads(NBR_PRODUCERS + NBR_CONSUMERS, [&](int t) {
    if (t < NBR_PRODUCERS) {
      for (long seq = 0; seq < NBR_ITEMS; ++seq) {
        Cell *const cell = pool.take_cell(true);
        if (cell == nullptr) {
          ++nbr_no_cell;
          return;
        }
        if (!grab(*cell)) {
          ++nbr_dup;
        }
        cell->_val.producer = t;
        cell->_val.seq = seq;
        release(*cell);
        queue.enqueue(*cell);
      }
      return;
    }
    std::vector<long> last_seq(NBR_PRODUCERS, -1);
    while (nbr_consumed.load() < NBR_PRODUCERS * NBR_ITEMS) {
      Cell *const cell = queue.dequeue();
      if (cell == nullptr) {
        if (Clock::now() > deadline) {
          timed_out = true;
          return;
        }
        std::this_thread::yield();
        continue;
      }
      if (!grab(*cell)) {
        ++nbr_dup;
      }
      const int producer = cell->_val.producer;
      const long seq = cell->_val.seq;
      if (seq <= last_seq[producer]) {
        ++nbr_out_of_order;
      }
      last_seq[producer] = seq;
      ++seen[producer * NBR_ITEMS + seq];
      ++nbr_consumed;
      release(*cell);
      pool.return_cell(*cell);
    }
  });

  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(0, nbr_no_cell.load());
  EXPECT_EQ(0, nbr_dup.load());
  EXPECT_EQ(0, nbr_out_of_order.load());
  long nbr_wrong = 0;
  for (const auto &count : seen) {
    nbr_wrong += count.load() != 1;
  }
  EXPECT_EQ(0, nbr_wrong);
  EXPECT_EQ(nullptr, queue.dequeue());
  EXPECT_EQ(unsigned(kiv::conc::CellPool<Item>::compute_total_size_for_zones(pool.get_nbr_zones())),
            pool.get_nbr_avail_cells());
}

TEST(CellPoolStress, CellsCirculatingThroughPoolAndTwoQueuesStayDistinct) {
  // Cells go pool -> first queue -> second queue -> pool, every thread doing
  // every step, so a cell often leaves a queue and comes back while another
  // thread still works with an old view of it.
  constexpr int NBR_THREADS = 8;
  constexpr int NBR_ROUNDS = 30000;
  kiv::conc::CellPool<Item> pool;
  pool.expand_to(1);
  const unsigned int nbr_cells = pool.get_nbr_avail_cells();
  kiv::conc::LockFreeQueue<Item> first;
  kiv::conc::LockFreeQueue<Item> second;
  std::atomic<int> nbr_dup{0};

  run_threads(NBR_THREADS, [&](int t) {
    for (int round = 0; round < NBR_ROUNDS; ++round) {
      switch ((round + t) % 3) {
      case 0:
        if (Cell *cell = pool.take_cell(false)) {
          if (!grab(*cell)) {
            ++nbr_dup;
          }
          release(*cell);
          first.enqueue(*cell);
        }
        break;
      case 1:
        if (Cell *cell = first.dequeue()) {
          if (!grab(*cell)) {
            ++nbr_dup;
          }
          release(*cell);
          second.enqueue(*cell);
        }
        break;
      default:
        if (Cell *cell = second.dequeue()) {
          if (!grab(*cell)) {
            ++nbr_dup;
          }
          release(*cell);
          pool.return_cell(*cell);
        }
        break;
      }
    }
  });

  EXPECT_EQ(0, nbr_dup.load());
  std::set<Cell *> found;
  for (auto *queue : {&first, &second}) {
    while (Cell *cell = queue->dequeue()) {
      EXPECT_TRUE(found.insert(cell).second);
      pool.return_cell(*cell);
    }
  }
  EXPECT_EQ(1, pool.get_nbr_zones());
  EXPECT_EQ(nbr_cells, pool.get_nbr_avail_cells());
  std::vector<Cell *> all;
  while (Cell *cell = pool.take_cell(false)) {
    all.push_back(cell);
  }
  EXPECT_EQ(size_t(nbr_cells), std::set<Cell *>(all.begin(), all.end()).size());
  for (Cell *cell : all) {
    pool.return_cell(*cell);
  }
}

} // namespace
