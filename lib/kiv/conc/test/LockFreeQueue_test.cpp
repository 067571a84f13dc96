#include "kiv/conc/LockFreeQueue.h"
#include "kiv/conc/LockFreeStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using Cell = kiv::conc::LockFreeCell<std::string>;

TEST(LockFreeCell, StartsUnlinkedWithADefaultElement) {
  Cell cell;
  EXPECT_EQ(nullptr, cell._next_ptr.read_ptr());
  EXPECT_EQ("", cell._val);
  kiv::conc::LockFreeCell<double> num_cell;
  EXPECT_EQ(0.0, num_cell._val);
  // The link comes first; an element holding a double starts 8 bytes in.
  EXPECT_EQ(8u, offsetof(kiv::conc::LockFreeCell<double>, _val));
}

TEST(LockFreeStack, PopsInReverseOrderThenNull) {
  kiv::conc::LockFreeStack<std::string> stack;
  EXPECT_EQ(nullptr, stack.pop());
  Cell a;
  Cell b;
  Cell c;
  stack.push(a);
  stack.push(b);
  stack.push(c);
  EXPECT_EQ(&c, stack.pop());
  EXPECT_EQ(&b, stack.pop());
  // A popped cell comes back unlinked.
  EXPECT_EQ(nullptr, b._next_ptr.read_ptr());
  stack.push(b);
  EXPECT_EQ(&b, stack.pop());
  EXPECT_EQ(&a, stack.pop());
  EXPECT_EQ(nullptr, stack.pop());
}

TEST(LockFreeQueue, NewQueueIsEmpty) {
  kiv::conc::LockFreeQueue<std::string> queue;
  EXPECT_EQ(nullptr, queue.dequeue());
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeQueue, OneCellComesBackAndLeavesTheQueueEmpty) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell a;
  a._val = "a";
  queue.enqueue(a);
  Cell *const out = queue.dequeue();
  ASSERT_EQ(&a, out);
  EXPECT_EQ("a", out->_val);
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeQueue, CellsOfOneThreadComeOutInOrder) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell a;
  Cell b;
  queue.enqueue(a);
  queue.enqueue(b);
  EXPECT_EQ(&a, queue.dequeue());
  EXPECT_EQ(&b, queue.dequeue());
  EXPECT_EQ(nullptr, queue.dequeue());

  // And again, with the dummy cell now behind where it started.
  queue.enqueue(b);
  queue.enqueue(a);
  EXPECT_EQ(&b, queue.dequeue());
  queue.enqueue(b);
  EXPECT_EQ(&a, queue.dequeue());
  EXPECT_EQ(&b, queue.dequeue());
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeQueue, ChainComesOutInChainOrder) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell first;
  Cell a;
  Cell b;
  Cell c;
  queue.enqueue(first);
  a._next_ptr = &b;
  b._next_ptr = &c;
  c._next_ptr = nullptr;
  queue.enqueue_chain(a);
  Cell last;
  queue.enqueue(last);
  for (Cell *expected : {&first, &a, &b, &c, &last}) {
    EXPECT_EQ(expected, queue.dequeue());
  }
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeQueue, ChainOnAnEmptyQueue) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell a;
  Cell b;
  Cell c;
  a._next_ptr = &b;
  b._next_ptr = &c;
  queue.enqueue_chain(a);
  EXPECT_EQ(&a, queue.dequeue());
  EXPECT_EQ(&b, queue.dequeue());
  EXPECT_EQ(&c, queue.dequeue());
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeQueue, ChainWithItsLastCellComesOutInOrderAndLaterCellsFollow) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell a;
  Cell b;
  Cell c;
  a._next_ptr = &b;
  b._next_ptr = &c;
  queue.enqueue_chain(a, c);
  Cell d;
  queue.enqueue(d);
  for (Cell *expected : {&a, &b, &c, &d}) {
    EXPECT_EQ(expected, queue.dequeue());
  }
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeQueue, RunsComeOutInOrderAndLeaveTheLastCellAndTheDummyForSingleTakes) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell cell_arr[10];
  for (int k = 0; k < 9; ++k) {
    cell_arr[k]._next_ptr = &cell_arr[k + 1];
  }
  queue.enqueue_chain(cell_arr[0], cell_arr[9]);
  int nbr = -1;
  // The dummy stands first: it goes, and one cell with it.
  EXPECT_EQ(&cell_arr[0], queue.dequeue_run(4, nbr));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(&cell_arr[1], queue.dequeue_run(4, nbr));
  ASSERT_EQ(4, nbr);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(&cell_arr[k + 1], cell_arr[k]._next_ptr.read_ptr());
  }
  // The last cell is not taken along with others.
  EXPECT_EQ(&cell_arr[5], queue.dequeue_run(100, nbr));
  EXPECT_EQ(4, nbr);
  EXPECT_EQ(&cell_arr[9], queue.dequeue_run(100, nbr));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(nullptr, queue.dequeue_run(100, nbr));
  EXPECT_EQ(0, nbr);
  // A run of at most one is a single take.
  Cell e;
  Cell f;
  queue.enqueue(e);
  queue.enqueue(f);
  EXPECT_EQ(&e, queue.dequeue_run(1, nbr));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(&f, queue.dequeue_run(0, nbr));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(nullptr, queue.dequeue());
}

TEST(LockFreeStack, ChainsGoOnAndComeOffInOneStep) {
  kiv::conc::LockFreeStack<std::string> stack;
  Cell a;
  Cell b;
  Cell c;
  Cell d;
  stack.push(d);
  a._next_ptr = &b;
  b._next_ptr = &c;
  stack.push_chain(a, c);
  int nbr = -1;
  Cell *last = nullptr;
  EXPECT_EQ(&a, stack.pop_chain(2, nbr, last));
  EXPECT_EQ(2, nbr);
  EXPECT_EQ(&b, last);
  EXPECT_EQ(&b, a._next_ptr.read_ptr());
  EXPECT_EQ(nullptr, b._next_ptr.read_ptr());
  EXPECT_EQ(&c, stack.pop_chain(5, nbr, last));
  EXPECT_EQ(2, nbr);
  EXPECT_EQ(&d, last);
  EXPECT_EQ(nullptr, d._next_ptr.read_ptr());
  EXPECT_EQ(nullptr, stack.pop_chain(5, nbr, last));
  EXPECT_EQ(0, nbr);
  EXPECT_EQ(nullptr, last);
  stack.push(a);
  EXPECT_EQ(nullptr, stack.pop_chain(0, nbr, last));
  EXPECT_EQ(&a, stack.pop());
}

// A chain through an array that mostly steps to the next element, with
// jumps ahead and back between: walks over both kinds of step.
constexpr int MIXED_ORDER[] = {0, 1, 2, 7, 8, 3, 4, 5, 11, 10, 9, 6};
constexpr int MIXED_LEN = 12;

void link_mixed(Cell (&cell_arr)[MIXED_LEN]) {
  for (int k = 0; k + 1 < MIXED_LEN; ++k) {
    cell_arr[MIXED_ORDER[k]]._next_ptr = &cell_arr[MIXED_ORDER[k + 1]];
  }
  cell_arr[MIXED_ORDER[MIXED_LEN - 1]]._next_ptr = nullptr;
}

TEST(LockFreeStack, ChainsOfCellsThatFollowInMemoryOrJumpComeOffInChainOrder) {
  const int take_arr[] = {1, 4, 2, 3, 100};
  for (const int first_take : take_arr) {
    SCOPED_TRACE(first_take);
    kiv::conc::LockFreeStack<std::string> stack;
    Cell cell_arr[MIXED_LEN];
    link_mixed(cell_arr);
    stack.push_chain(cell_arr[MIXED_ORDER[0]], cell_arr[MIXED_ORDER[MIXED_LEN - 1]]);
    int pos = 0;
    int take = first_take;
    while (pos < MIXED_LEN) {
      int nbr = -1;
      Cell *last = nullptr;
      Cell *const first = stack.pop_chain(take, nbr, last);
      const int expected = std::min(take, MIXED_LEN - pos);
      ASSERT_EQ(expected, nbr);
      ASSERT_EQ(&cell_arr[MIXED_ORDER[pos]], first);
      ASSERT_EQ(&cell_arr[MIXED_ORDER[pos + nbr - 1]], last);
      EXPECT_EQ(nullptr, last->_next_ptr.read_ptr());
      for (int k = pos; k + 1 < pos + nbr; ++k) {
        EXPECT_EQ(&cell_arr[MIXED_ORDER[k + 1]], cell_arr[MIXED_ORDER[k]]._next_ptr.read_ptr());
      }
      pos += nbr;
      take = take % 5 + 1;
    }
    int nbr = -1;
    Cell *last = nullptr;
    EXPECT_EQ(nullptr, stack.pop_chain(5, nbr, last));
  }
}

TEST(LockFreeStack, ChainsTellWhetherTheirCellsFollowInMemory) {
  constexpr int LEN = 12;
  const std::vector<std::vector<int>> order_list = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
      {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {0, 1, 2, 7, 8, 3, 4, 5, 11, 10, 9, 6},
      {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11},
  };
  for (const auto &order : order_list) {
    for (const int take : {1, 2, 3, 5, 64}) {
      SCOPED_TRACE(::testing::Message() << "order from " << order[0] << ", " << order[1] << ", " << order[2]
                                        << ", take " << take);
      kiv::conc::LockFreeStack<std::string> stack;
      Cell cell_arr[LEN];
      for (int k = 0; k + 1 < LEN; ++k) {
        cell_arr[order[size_t(k)]]._next_ptr = &cell_arr[order[size_t(k + 1)]];
      }
      stack.push_chain(cell_arr[order[0]], cell_arr[order[LEN - 1]]);
      int pos = 0;
      int nbr = -1;
      Cell *last = nullptr;
      bool contig_flag = false;
      while (Cell *const first = stack.pop_chain(take, nbr, last, contig_flag)) {
        ASSERT_EQ(&cell_arr[order[size_t(pos)]], first);
        ASSERT_EQ(std::min(take, LEN - pos), nbr);
        bool expected_contig = true;
        for (int k = pos; k + 1 < pos + nbr; ++k) {
          expected_contig = expected_contig && order[size_t(k + 1)] == order[size_t(k)] + 1;
        }
        EXPECT_EQ(expected_contig, contig_flag) << "pos " << pos;
        pos += nbr;
      }
      EXPECT_EQ(LEN, pos);
    }
  }
}

TEST(LockFreeQueue, RunsOverCellsThatFollowInMemoryOrJumpComeOutInChainOrder) {
  const int run_arr[] = {2, 3, 5, 100};
  for (const int max_run : run_arr) {
    SCOPED_TRACE(max_run);
    kiv::conc::LockFreeQueue<std::string> queue;
    Cell cell_arr[MIXED_LEN];
    link_mixed(cell_arr);
    queue.enqueue_chain(cell_arr[MIXED_ORDER[0]], cell_arr[MIXED_ORDER[MIXED_LEN - 1]]);
    int pos = 0;
    int nbr = -1;
    while (Cell *const first = queue.dequeue_run(max_run, nbr)) {
      ASSERT_LT(pos, MIXED_LEN);
      ASSERT_EQ(&cell_arr[MIXED_ORDER[pos]], first);
      ASSERT_GE(nbr, 1);
      ASSERT_LE(nbr, max_run);
      ASSERT_LE(pos + nbr, MIXED_LEN);
      for (int k = pos; k + 1 < pos + nbr; ++k) {
        EXPECT_EQ(&cell_arr[MIXED_ORDER[k + 1]], cell_arr[MIXED_ORDER[k]]._next_ptr.read_ptr());
      }
      pos += nbr;
    }
    EXPECT_EQ(MIXED_LEN, pos);
  }
  // Full runs between the dummy's single take and the last cell's.
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell cell_arr[MIXED_LEN];
  link_mixed(cell_arr);
  queue.enqueue_chain(cell_arr[MIXED_ORDER[0]], cell_arr[MIXED_ORDER[MIXED_LEN - 1]]);
  int nbr = -1;
  EXPECT_EQ(&cell_arr[0], queue.dequeue_run(100, nbr));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(&cell_arr[1], queue.dequeue_run(4, nbr));
  EXPECT_EQ(4, nbr);
  EXPECT_EQ(&cell_arr[3], queue.dequeue_run(100, nbr));
  EXPECT_EQ(6, nbr);
  EXPECT_EQ(&cell_arr[6], queue.dequeue_run(100, nbr));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(nullptr, queue.dequeue_run(100, nbr));
}

// Runs stepping through cells that follow each other in memory must stop
// where a walk along the links stops: at the bound, before the last cell,
// and wherever a link jumps; and tell whether their cells follow each other.
TEST(LockFreeQueue, RunsOverConsecutiveCellsStopWhereTheLinksSayAndTellWhetherTheyFollowInMemory) {
  constexpr int LEN = 12;
  const std::vector<std::vector<int>> order_list = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},  // one stretch, the last cell at its end
      {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},  // every link jumps back
      {0, 1, 2, 7, 8, 3, 4, 5, 11, 10, 9, 6},  // stretches and jumps
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10},  // the last cell just behind a stretch's end
      {6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5},  // two stretches, the last cell below the first
      {0, 2, 4, 6, 8, 10, 1, 3, 5, 7, 9, 11},  // gaps of one cell
      {3, 4, 5, 6, 0, 1, 2, 7, 8, 9, 10, 11},  // the last cell ahead of the first stretch
  };
  const int run_arr[] = {2, 3, 5, 7, 64};
  for (const auto &order : order_list) {
    for (const int max_run : run_arr) {
      SCOPED_TRACE(::testing::Message() << "order from " << order[0] << ", " << order[1] << ", run " << max_run);
      kiv::conc::LockFreeQueue<std::string> queue;
      Cell cell_arr[LEN];
      for (int k = 0; k + 1 < LEN; ++k) {
        cell_arr[order[size_t(k)]]._next_ptr = &cell_arr[order[size_t(k + 1)]];
      }
      queue.enqueue_chain(cell_arr[order[0]], cell_arr[order[LEN - 1]]);
      int pos = 0;
      int nbr = -1;
      bool contig_flag = false;
      while (Cell *const first = queue.dequeue_run(max_run, nbr, contig_flag)) {
        // The dummy stands first and goes with a single cell; the last cell
        // goes alone; the others in runs as long as allowed.
        const int left = LEN - pos;
        const int expected = (pos == 0 || left == 1) ? 1 : std::min(max_run, left - 1);
        ASSERT_EQ(&cell_arr[order[size_t(pos)]], first);
        ASSERT_EQ(expected, nbr);
        bool expected_contig = true;
        for (int k = pos; k + 1 < pos + nbr; ++k) {
          expected_contig = expected_contig && order[size_t(k + 1)] == order[size_t(k)] + 1;
          EXPECT_EQ(&cell_arr[order[size_t(k + 1)]], cell_arr[order[size_t(k)]]._next_ptr.read_ptr());
        }
        EXPECT_EQ(expected_contig, contig_flag) << "pos " << pos << " nbr " << nbr;
        pos += nbr;
      }
      EXPECT_EQ(LEN, pos);
    }
  }
}

// The dummy may stand between cells that follow each other in memory only
// when it went back into the list: a run never takes it along.
TEST(LockFreeQueue, RunsStopBeforeTheDummyBetweenTwoChains) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell cell_arr[8];
  for (int k = 0; k < 3; ++k) {
    cell_arr[k]._next_ptr = &cell_arr[k + 1];
  }
  queue.enqueue_chain(cell_arr[0], cell_arr[3]);
  int nbr = -1;
  bool contig_flag = false;
  EXPECT_EQ(&cell_arr[0], queue.dequeue_run(64, nbr, contig_flag));
  EXPECT_EQ(1, nbr);
  EXPECT_EQ(&cell_arr[1], queue.dequeue_run(64, nbr, contig_flag));
  EXPECT_EQ(2, nbr);
  EXPECT_TRUE(contig_flag);
  // The last cell goes alone and the dummy goes back behind it; the next
  // chain then follows the dummy.
  EXPECT_EQ(&cell_arr[3], queue.dequeue_run(64, nbr, contig_flag));
  EXPECT_EQ(1, nbr);
  for (int k = 4; k < 7; ++k) {
    cell_arr[k]._next_ptr = &cell_arr[k + 1];
  }
  queue.enqueue_chain(cell_arr[4], cell_arr[7]);
  std::vector<Cell *> taken;
  while (Cell *const first = queue.dequeue_run(64, nbr, contig_flag)) {
    Cell *cell = first;
    for (int k = 0; k < nbr; ++k) {
      taken.push_back(cell);
      cell = cell->_next_ptr.read_ptr();
    }
  }
  const std::vector<Cell *> expected = {&cell_arr[4], &cell_arr[5], &cell_arr[6], &cell_arr[7]};
  EXPECT_EQ(expected, taken);
}

TEST(LockFreeQueue, EnqueueClearsAStaleLink) {
  kiv::conc::LockFreeQueue<std::string> queue;
  Cell a;
  Cell stray;
  a._next_ptr = &stray;
  queue.enqueue(a);
  EXPECT_EQ(&a, queue.dequeue());
  EXPECT_EQ(nullptr, queue.dequeue());
}

} // namespace
