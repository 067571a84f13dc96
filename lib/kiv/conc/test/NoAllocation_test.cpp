// Taking and returning pooled cells and moving cells through queues must not
// allocate once the pool is warm.

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/mem/LockFreeRingFifo.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::test::AllocCounter;

struct Payload {
  std::string txt; // keeps its capacity across reuse
  long nbr = 0;
};

using Pool = kiv::conc::CellPool<Payload>;

TEST(NoAllocation, TheCounterSeesAnAllocation) {
  AllocCounter counter;
  auto *const obj = new long(5);
  const long nbr = counter.stop();
  delete obj;
  EXPECT_EQ(1, nbr);
}

TEST(NoAllocation, TakingQueuingAndReturningWarmCellsAllocatesNothing) {
  Pool pool;
  pool.expand_to(32);
  kiv::conc::LockFreeQueue<Payload> queue;
  kiv::conc::LockFreeQueue<Payload> other;
  // Warm-up: give every cell's text its capacity once.
  std::vector<Pool::CellType *> cell_arr;
  while (Pool::CellType *cell = pool.take_cell(false)) {
    cell->_val.txt.reserve(64);
    cell_arr.push_back(cell);
  }
  for (Pool::CellType *cell : cell_arr) {
    pool.return_cell(*cell);
  }

  AllocCounter counter;
  for (int round = 0; round < 1000; ++round) {
    for (int i = 0; i < 16; ++i) {
      Pool::CellType *const cell = pool.take_cell(true);
      cell->_val.txt.assign("an event of a few words");
      cell->_val.nbr = i;
      queue.enqueue(*cell);
    }
    while (Pool::CellType *cell = queue.dequeue()) {
      other.enqueue(*cell);
    }
    while (Pool::CellType *cell = other.dequeue()) {
      pool.return_cell(*cell);
    }
  }
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(1, pool.get_nbr_zones());
}

TEST(NoAllocation, ThreadsPassingWarmCellsAllocateNothing) {
  Pool pool;
  pool.expand_to(32);
  kiv::conc::LockFreeQueue<Payload> queue;
  constexpr int NBR_PRODUCERS = 3;
  constexpr int NBR_ITEMS = 5000; // per producer
  std::atomic<bool> go{false};
  std::atomic<long> nbr_consumed{0};
  std::atomic<long> nbr_no_cell{0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

  // The threads exist before counting starts: their creation allocates.
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < NBR_PRODUCERS; ++t) {
    thread_arr.emplace_back([&] {
      while (!go.load()) {
        std::this_thread::yield();
      }
      for (int i = 0; i < NBR_ITEMS; ++i) {
        Pool::CellType *cell = nullptr;
        // Without growth: wait for the consumer to bring cells back.
        while ((cell = pool.take_cell(false)) == nullptr) {
          if (std::chrono::steady_clock::now() > deadline) {
            ++nbr_no_cell;
            return;
          }
          std::this_thread::yield();
        }
        cell->_val.nbr = i;
        queue.enqueue(*cell);
      }
    });
  }
  thread_arr.emplace_back([&] {
    while (!go.load()) {
      std::this_thread::yield();
    }
    while (nbr_consumed.load() < NBR_PRODUCERS * NBR_ITEMS && std::chrono::steady_clock::now() < deadline) {
      if (Pool::CellType *cell = queue.dequeue()) {
        ++nbr_consumed;
        pool.return_cell(*cell);
      } else {
        std::this_thread::yield();
      }
    }
  });

  long nbr_allocs = 0;
  {
    AllocCounter counter;
    go.store(true);
    while (nbr_consumed.load() < NBR_PRODUCERS * NBR_ITEMS && nbr_no_cell.load() == 0 &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    nbr_allocs = counter.stop();
  }
  for (auto &thread : thread_arr) {
    thread.join();
  }
  EXPECT_EQ(0, nbr_no_cell.load());
  EXPECT_EQ(NBR_PRODUCERS * NBR_ITEMS, nbr_consumed.load());
  EXPECT_EQ(0, nbr_allocs);
  EXPECT_EQ(64u, pool.get_nbr_avail_cells());
}

TEST(NoAllocation, RingFifoPassesElementsWithoutAllocating) {
  kiv::mem::LockFreeRingFifo<long> ring(8);
  AllocCounter counter;
  long next_in = 0;
  long next_out = 0;
  bool order_kept = true;
  for (int round = 0; round < 1000; ++round) {
    std::int32_t len = 0;
    long *const dst = ring.use_data_block_write(len);
    for (std::int32_t i = 0; i < len; ++i) {
      dst[i] = next_in++;
    }
    ring.validate(len);
    const long *const src = ring.use_data_block_read(len);
    for (std::int32_t i = 0; i < len; ++i) {
      order_kept = order_kept && src[i] == next_out++;
    }
    ring.discard(len);
  }
  EXPECT_EQ(0, counter.stop());
  EXPECT_TRUE(order_kept);
  EXPECT_GT(next_out, 1000);
}

} // namespace
