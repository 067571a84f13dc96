#include "kiv/conc/LockFreeQueue.h"
#include "kiv/conc/LockFreeStack.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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
