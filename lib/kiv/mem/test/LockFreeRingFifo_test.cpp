#include "kiv/mem/LockFreeRingFifo.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>

namespace {

using Ring = kiv::mem::LockFreeRingFifo<int>;

// Writes count values from first on, block by block; returns how many fitted.
int write_values(Ring &ring, int first, int count) {
  int written = 0;
  while (written < count) {
    std::int32_t len = 0;
    int *const dst = ring.use_data_block_write(len);
    if (len == 0) {
      break;
    }
    const int nbr = std::min(len, count - written);
    for (int i = 0; i < nbr; ++i) {
      dst[i] = first + written + i;
    }
    EXPECT_TRUE(ring.validate(nbr));
    written += nbr;
  }
  return written;
}

TEST(LockFreeRingFifo, SizeFourHoldsThree) {
  Ring ring(4);
  EXPECT_TRUE(ring.is_empty());
  EXPECT_FALSE(ring.is_full());
  EXPECT_EQ(3, ring.get_nbr_free_elt());
  EXPECT_FALSE(ring.validate(4));
  EXPECT_TRUE(ring.is_empty());
  EXPECT_EQ(3, write_values(ring, 0, 10));
  EXPECT_TRUE(ring.is_full());
  EXPECT_EQ(0, ring.get_nbr_free_elt());
  EXPECT_EQ(3, ring.get_nbr_stored_elt());
  EXPECT_FALSE(ring.validate(1));
}

TEST(LockFreeRingFifo, WriteBlockStopsAtTheEndOfTheArrayThenWraps) {
  Ring ring(4);
  ASSERT_EQ(3, write_values(ring, 10, 3));
  std::int32_t len = 0;
  const int *src = ring.use_data_block_read(len);
  ASSERT_EQ(3, len);
  EXPECT_EQ(10, src[0]);
  EXPECT_EQ(11, src[1]);
  EXPECT_TRUE(ring.discard(2));

  // r = 2, w = 3: one slot up to the end of the array.
  int *const dst = ring.use_data_block_write(len);
  EXPECT_EQ(1, len);
  EXPECT_EQ(3, dst - ring.use_data_block_read(len) + 2);
  dst[0] = 13;
  EXPECT_TRUE(ring.validate(1));

  // w wrapped to 0: one more at the start (slot 1 must stay empty).
  int *const dst2 = ring.use_data_block_write(len);
  EXPECT_EQ(1, len);
  dst2[0] = 14;
  EXPECT_TRUE(ring.validate(1));
  EXPECT_TRUE(ring.is_full());

  // The read block also stops at the end of the array.
  src = ring.use_data_block_read(len);
  ASSERT_EQ(2, len);
  EXPECT_EQ(12, src[0]);
  EXPECT_EQ(13, src[1]);
  EXPECT_TRUE(ring.discard(2));
  src = ring.use_data_block_read(len);
  ASSERT_EQ(1, len);
  EXPECT_EQ(14, src[0]);
  EXPECT_TRUE(ring.discard(1));
  EXPECT_TRUE(ring.is_empty());
}

TEST(LockFreeRingFifo, CountsFollowTheReadAndWritePositions) {
  struct Case {
    int written;
    int discarded;
    int stored;
    int free;
  };
  for (const Case &c : {Case{0, 0, 0, 7}, Case{5, 0, 5, 2}, Case{7, 7, 0, 7}, Case{7, 3, 4, 3}}) {
    Ring ring(8);
    ASSERT_EQ(c.written, write_values(ring, 0, c.written));
    ASSERT_TRUE(ring.discard(c.discarded));
    EXPECT_EQ(c.stored, ring.get_nbr_stored_elt()) << c.written << "/" << c.discarded;
    EXPECT_EQ(c.free, ring.get_nbr_free_elt()) << c.written << "/" << c.discarded;
    EXPECT_EQ(c.stored == 0, ring.is_empty());
  }
}

TEST(LockFreeRingFifo, RefusesCountsBeyondWhatIsFreeOrStored) {
  Ring ring(4);
  EXPECT_FALSE(ring.discard(1));
  ASSERT_EQ(2, write_values(ring, 0, 2));
  EXPECT_FALSE(ring.discard(3));
  EXPECT_FALSE(ring.validate(2));
  EXPECT_EQ(2, ring.get_nbr_stored_elt());
  EXPECT_TRUE(ring.validate(0));
  EXPECT_TRUE(ring.discard(0));
  EXPECT_EQ(2, ring.get_nbr_stored_elt());
}

TEST(LockFreeRingFifo, RefusesNegativeCounts) {
  Ring ring(4);
  ASSERT_EQ(2, write_values(ring, 0, 2));
  EXPECT_FALSE(ring.validate(-1));
  EXPECT_FALSE(ring.discard(-1));
  EXPECT_FALSE(ring.discard(-3));
  EXPECT_EQ(2, ring.get_nbr_stored_elt());
  EXPECT_EQ(1, ring.get_nbr_free_elt());
}

TEST(LockFreeRingFifo, SizeOneHoldsNothing) {
  Ring ring(1);
  EXPECT_TRUE(ring.is_empty());
  EXPECT_TRUE(ring.is_full());
  std::int32_t len = -1;
  ring.use_data_block_write(len);
  EXPECT_EQ(0, len);
  EXPECT_FALSE(ring.validate(1));
}

TEST(LockFreeRingFifo, InvalidSizeIsLoggedAndRaised) {
  for (long size : {0L, -4L, long(INT32_MAX) + 1}) {
    kiv::test::LogCapture cap;
    try {
      Ring ring(size);
      ADD_FAILURE() << "no error for size " << size;
    } catch (const std::runtime_error &err) {
      EXPECT_STREQ("kiv::mem::LockFreeRingFifo::LockFreeRingFifo(): Invalid size.", err.what());
    }
    EXPECT_TRUE(cap.contains("LockFreeRingFifo::LockFreeRingFifo(): Invalid size (" + std::to_string(size) + ")."));
  }
}

TEST(LockFreeRingFifo, OneProducerAndOneConsumerPassEveryValueInOrder) {
  constexpr int NBR_VALUES = 200000;
  Ring ring(64);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::atomic<bool> timed_out{false};
  std::thread producer([&] {
    int next = 0;
    while (next < NBR_VALUES) {
      std::int32_t len = 0;
      int *const dst = ring.use_data_block_write(len);
      if (len == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          timed_out = true;
          return;
        }
        std::this_thread::yield();
        continue;
      }
      const int nbr = std::min(len, NBR_VALUES - next);
      for (int i = 0; i < nbr; ++i) {
        dst[i] = next++;
      }
      ring.validate(nbr);
    }
  });
  int expected = 0;
  int nbr_wrong = 0;
  while (expected < NBR_VALUES && !timed_out.load()) {
    std::int32_t len = 0;
    const int *const src = ring.use_data_block_read(len);
    if (len == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        timed_out = true;
        break;
      }
      std::this_thread::yield();
      continue;
    }
    for (int i = 0; i < len; ++i) {
      nbr_wrong += src[i] != expected++;
    }
    ring.discard(len);
  }
  producer.join();
  EXPECT_FALSE(timed_out.load());
  EXPECT_EQ(NBR_VALUES, expected);
  EXPECT_EQ(0, nbr_wrong);
  EXPECT_TRUE(ring.is_empty());
}

} // namespace
