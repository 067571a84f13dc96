#include "kiv/conc/AioAdd.h"
#include "kiv/conc/AioAddMod.h"
#include "kiv/conc/AioMax.h"
#include "kiv/conc/AtomicInt.h"
#include "kiv/conc/AtomicIntOp.h"
#include "kiv/conc/AtomicMem.h"
#include "kiv/conc/AtomicPtr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using kiv::conc::AioAdd;
using kiv::conc::AioAddMod;
using kiv::conc::AioMax;
using kiv::conc::AtomicInt;
using kiv::conc::AtomicIntOp;

TEST(AtomicInt, ReadsWritesSwapsAndComparesExchanges) {
  AtomicInt<int> val(7);
  EXPECT_EQ(7, int(val));
  val = -3;
  EXPECT_EQ(-3, int(val));
  EXPECT_EQ(-3, val.swap(11));
  EXPECT_EQ(11, int(val));
  // A compare-exchange returns the former value; it stores only on a match.
  EXPECT_EQ(11, val.cas(20, 5));
  EXPECT_EQ(11, int(val));
  EXPECT_EQ(11, val.cas(20, 11));
  EXPECT_EQ(20, int(val));

  AtomicInt<bool> flag;
  EXPECT_FALSE(bool(flag));
  EXPECT_FALSE(flag.swap(true));
  EXPECT_TRUE(bool(flag));
}

// A release store, published by a later exchange on another word, is seen
// by the thread that reads that word first.
TEST(AtomicInt, AReleaseStoreIsSeenAfterTheSynchronisationThatFollowsIt) {
  AtomicInt<long> val(1);
  val.store_release(-5);
  EXPECT_EQ(-5, long(val));
  for (int round = 0; round < 200; ++round) {
    AtomicInt<int> word(0);
    AtomicInt<bool> ready(false);
    long seen = 0;
    std::thread reader([&] {
      while (!bool(ready)) {
        std::this_thread::yield();
      }
      seen = int(word);
    });
    word.store_release(round + 1);
    ready = true;
    reader.join();
    ASSERT_EQ(round + 1, seen);
  }
}

TEST(AtomicInt, LongHoldsSixtyFourBits) {
  static_assert(sizeof(long) == 8);
  AtomicInt<long> val(0x123456789AL);
  EXPECT_EQ(0x123456789AL, long(val));
  EXPECT_EQ(0x123456789AL, val.cas(-0x7000000000L, 0x123456789AL));
  EXPECT_EQ(-0x7000000000L, long(val));
}

TEST(AtomicMem, SwapsAndComparesExchangesAWord) {
  volatile std::int32_t word = 4;
  EXPECT_EQ(4, kiv::conc::AtomicMem<2>::swap(word, 9));
  EXPECT_EQ(9, word);
  EXPECT_EQ(9, kiv::conc::AtomicMem<2>::cas(word, 1, 8));
  EXPECT_EQ(9, word);
  EXPECT_EQ(9, kiv::conc::AtomicMem<2>::cas(word, 1, 9));
  EXPECT_EQ(1, word);
}

TEST(AtomicPtr, ReadsWritesSwapsAndComparesExchanges) {
  int a = 0;
  int b = 0;
  kiv::conc::AtomicPtr<int> ptr;
  EXPECT_TRUE(ptr == nullptr);
  ptr = &a;
  EXPECT_EQ(&a, ptr.read_ptr());
  EXPECT_EQ(&a, ptr.swap(&b));
  EXPECT_EQ(&b, ptr.cas(&a, nullptr));
  EXPECT_TRUE(ptr == &b);
  EXPECT_EQ(&b, ptr.cas(&a, &b));
  EXPECT_TRUE(ptr != &b);
  EXPECT_EQ(&a, static_cast<int *>(ptr));
}

template <class T, class OP>
struct OpCase {
  T start;
  OP op;
  T old_val;
  T new_val;
};

template <class T, class OP>
void check_cases(const std::vector<OpCase<T, OP>> &cases) {
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start);
    AtomicInt<T> atom(c.start);
    T old_val{};
    T new_val{};
    AtomicIntOp<T, OP>::exec_both(atom, c.op, old_val, new_val);
    EXPECT_EQ(c.old_val, old_val);
    EXPECT_EQ(c.new_val, new_val);
    EXPECT_EQ(c.new_val, T(atom));

    AtomicInt<T> atom2(c.start);
    EXPECT_EQ(c.old_val, kiv::conc::AtomicIntOp_exec_old(atom2, c.op));
    AtomicInt<T> atom3(c.start);
    EXPECT_EQ(c.new_val, kiv::conc::AtomicIntOp_exec_new(atom3, c.op));
    AtomicInt<T> atom4(c.start);
    kiv::conc::AtomicIntOp_exec(atom4, c.op);
    EXPECT_EQ(c.new_val, T(atom4));
  }
}

TEST(AtomicIntOp, AddWrapsLikeTheProcessor) {
  check_cases<int, AioAdd<int>>({
      {5, AioAdd<int>(3), 5, 8},
      {5, AioAdd<int>(-7), 5, -2},
      {INT_MAX, AioAdd<int>(1), INT_MAX, INT_MIN},
  });
  check_cases<unsigned int, AioAdd<unsigned int>>({
      {0u, AioAdd<unsigned int>(~0u), 0u, ~0u},
      {10u, AioAdd<unsigned int>(5u), 10u, 15u},
  });
  check_cases<long, AioAdd<long>>({
      {1L << 40, AioAdd<long>(1L << 40), 1L << 40, 1L << 41},
      {1, AioAdd<long>(-1), 1, 0},
  });
}

TEST(AtomicIntOp, AddModKeepsTheSignOfTheDividend) {
  check_cases<long, AioAddMod<long>>({
      {0, AioAddMod<long>(-1, 5), 0, -1},
      {3, AioAddMod<long>(4, 5), 3, 2},
      {4, AioAddMod<long>(1, 5), 4, 0},
      {-4, AioAddMod<long>(-3, 5), -4, -2},
  });
  check_cases<unsigned int, AioAddMod<unsigned int>>({
      {3u, AioAddMod<unsigned int>(4u, 5u), 3u, 2u},
      {0u, AioAddMod<unsigned int>(~0u, 5u), 0u, 0u}, // 0xFFFFFFFF % 5 == 0
      {1u, AioAddMod<unsigned int>(~0u, 7u), 1u, 0u},
  });
}

TEST(AtomicIntOp, MaxKeepsTheGreaterSignedValue) {
  check_cases<int, AioMax<int>>({
      {3, AioMax<int>(5), 3, 5},
      {5, AioMax<int>(3), 5, 5},
      {-1, AioMax<int>(-4), -1, -1},
      {-4, AioMax<int>(0), -4, 0},
  });
}

TEST(AtomicIntOp, ConcurrentAddsLoseNoUpdate) {
  constexpr int NBR_THREADS = 4;
  constexpr int NBR_ADDS = 20000;
  AtomicInt<long> sum(0);
  AtomicInt<int> max_val(0);
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < NBR_THREADS; ++t) {
    thread_arr.emplace_back([&sum, &max_val, t] {
      for (int i = 0; i < NBR_ADDS; ++i) {
        kiv::conc::AtomicIntOp_exec(sum, AioAdd<long>(1));
        kiv::conc::AtomicIntOp_exec(max_val, AioMax<int>(t * NBR_ADDS + i));
      }
    });
  }
  for (auto &thread : thread_arr) {
    thread.join();
  }
  EXPECT_EQ(long(NBR_THREADS) * NBR_ADDS, long(sum));
  EXPECT_EQ(NBR_THREADS * NBR_ADDS - 1, int(max_val));
}

} // namespace
