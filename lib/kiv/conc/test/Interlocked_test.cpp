#include "kiv/conc/Interlocked.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kiv::conc::test {
namespace {

TEST(Interlocked, CompareExchangeStoresOnlyWhenTheExpectedValueIsThere) {
  struct Case {
    int32_t start;
    int32_t val;
    int32_t expected;
    int32_t returned;
    int32_t after;
  };
  const Case cases[] = {
      {5, 7, 5, 5, 7},
      {5, 7, 6, 5, 5},
      {-1, 0, -1, -1, 0},
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.start);
    volatile int32_t word32 = c.start;
    EXPECT_EQ(Interlocked::compare_exchange_int32(word32, c.val, c.expected), c.returned);
    EXPECT_EQ(word32, c.after);

    volatile int64_t word64 = int64_t(c.start) << 32 | 3;
    EXPECT_EQ(Interlocked::compare_exchange_int64(word64, int64_t(c.val) << 32 | 3, int64_t(c.expected) << 32 | 3),
              int64_t(c.returned) << 32 | 3);
    EXPECT_EQ(word64, int64_t(c.after) << 32 | 3);
  }
}

TEST(Interlocked, ExchangeStoresAndReturnsTheFormerValue) {
  volatile int32_t word32 = 11;
  EXPECT_EQ(Interlocked::exchange_int32(word32, -4), 11);
  EXPECT_EQ(word32, -4);

  volatile int64_t word64 = 0x123456789ABCDEF0;
  EXPECT_EQ(Interlocked::exchange_int64(word64, -2), 0x123456789ABCDEF0);
  EXPECT_EQ(word64, -2);

  int a = 0;
  int b = 0;
  void *volatile ptr = &a;
  EXPECT_EQ(Interlocked::exchange_ptr(ptr, &b), &a);
  EXPECT_EQ(ptr, &b);
  EXPECT_EQ(Interlocked::compare_exchange_ptr(ptr, nullptr, &a), &b); // not expected: kept
  EXPECT_EQ(ptr, &b);
  EXPECT_EQ(Interlocked::compare_exchange_ptr(ptr, nullptr, &b), &b);
  EXPECT_EQ(ptr, nullptr);
}

TEST(InterlockedStress, CompareExchangeLoopsLoseNoIncrement) {
  constexpr int NBR_THREADS = 8;
  constexpr int NBR_INCREMENTS = 20000;
  volatile int32_t counter32 = 0;
  volatile int64_t counter64 = 0;
  std::vector<std::thread> threads;
  for (int idx = 0; idx < NBR_THREADS; ++idx) {
    threads.emplace_back([&] {
      for (int nbr = 0; nbr < NBR_INCREMENTS; ++nbr) {
        int32_t old32 = Interlocked::compare_exchange_int32(counter32, 0, 0);
        for (;;) {
          const int32_t seen = Interlocked::compare_exchange_int32(counter32, old32 + 1, old32);
          if (seen == old32) {
            break;
          }
          old32 = seen;
        }
        int64_t old64 = Interlocked::compare_exchange_int64(counter64, 0, 0);
        for (;;) {
          const int64_t seen = Interlocked::compare_exchange_int64(counter64, old64 + 3, old64);
          if (seen == old64) {
            break;
          }
          old64 = seen;
        }
      }
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(Interlocked::exchange_int32(counter32, 0), NBR_THREADS * NBR_INCREMENTS);
  EXPECT_EQ(Interlocked::exchange_int64(counter64, 0), int64_t(3) * NBR_THREADS * NBR_INCREMENTS);
}

TEST(InterlockedStress, ExchangeInt64NeverShowsHalfOfTheNewValue) {
  constexpr int64_t A = 0x0000000100000001;
  constexpr int64_t B = 0x7FFFFFFE7FFFFFFE;
  constexpr int64_t NEVER = 0x5555555555555555; // never stored: a compare-exchange with it only reads
  volatile int64_t word = A;
  std::atomic<bool> stop_flag{false};
  std::atomic<long> nbr_torn{0};
  std::thread writer([&] {
    for (int nbr = 0; nbr < 200000; ++nbr) {
      Interlocked::exchange_int64(word, (nbr % 2) != 0 ? A : B);
    }
    stop_flag = true;
  });
  std::thread reader([&] {
    while (!stop_flag) {
      const int64_t seen = Interlocked::compare_exchange_int64(word, NEVER, NEVER);
      if (seen != A && seen != B) {
        ++nbr_torn;
      }
    }
  });
  writer.join();
  reader.join();
  EXPECT_EQ(nbr_torn, 0);
}

} // namespace
} // namespace kiv::conc::test
