#include "basic/LockFreeBuffer.h"
#include "basic/LockFreeRingFifo.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LockFreeBuffer, ANewBufferHoldsOnePendingValue) {
  basic::LockFreeBuffer<int> buf;
  buf.init(7);
  EXPECT_TRUE(buf.is_modified());
  int v = 0;
  EXPECT_TRUE(buf.read(v));
  EXPECT_EQ(7, v);
  EXPECT_FALSE(buf.is_modified());
  EXPECT_FALSE(buf.read(v));
}

TEST(LockFreeBuffer, OnlyTheLatestOfSeveralWritesIsRead) {
  basic::LockFreeBuffer<int> buf;
  buf.reset_read();
  buf.write(1);
  buf.write(2);
  buf.write(3);
  int v = 0;
  EXPECT_TRUE(buf.read(v));
  EXPECT_EQ(3, v);
  v = -5;
  EXPECT_FALSE(buf.read(v));
  EXPECT_EQ(-5, v);
}

TEST(LockFreeBuffer, WritesBeforeAnyReadLeaveOnlyTheLast) {
  basic::LockFreeBuffer<int> buf;
  buf.write(1);
  buf.write(2);
  buf.write(3);
  int v = 0;
  EXPECT_TRUE(buf.read(v));
  EXPECT_EQ(3, v);
  EXPECT_FALSE(buf.read(v));
  EXPECT_FALSE(buf.is_modified());
}

TEST(LockFreeBuffer, WritesAndReadsAlternate) {
  basic::LockFreeBuffer<std::string> buf;
  buf.reset_read();
  for (int i = 0; i < 10; ++i) {
    const std::string v = std::to_string(i * 1000 + 7);
    buf.write(v);
    std::string s;
    ASSERT_TRUE(buf.read(s));
    EXPECT_EQ(v, s);
    EXPECT_FALSE(buf.read(s));
  }
}

TEST(LockFreeBuffer, ResetReadDropsOnlyThePendingValue) {
  basic::LockFreeBuffer<int> buf;
  buf.reset_read();
  EXPECT_FALSE(buf.reset_read());
  buf.write(4);
  EXPECT_TRUE(buf.reset_read());
  int v = 0;
  EXPECT_FALSE(buf.read(v));
  buf.write(5);
  EXPECT_TRUE(buf.read(v));
  EXPECT_EQ(5, v);
}

// Every element of a record equals its sequence number: a torn copy shows.
using Record = std::array<std::int64_t, 64>;

TEST(LockFreeBuffer, AConcurrentReaderSeesWholeValuesInOrderAndTheLast) {
  basic::LockFreeBuffer<Record> buf;
  Record zero{};
  buf.init(zero);
  constexpr std::int64_t LAST = 20000;
  std::atomic<bool> done_flag{false};
  std::thread writer([&] {
    Record r{};
    for (std::int64_t seq = 1; seq <= LAST; ++seq) {
      r.fill(seq);
      buf.write(r);
    }
    done_flag = true;
  });
  std::int64_t latest = -1;
  bool torn_flag = false;
  bool backwards_flag = false;
  Record got{};
  for (;;) {
    const bool done_before = done_flag.load();
    while (buf.read(got)) {
      for (std::int64_t x : got) {
        torn_flag |= (x != got[0]);
      }
      backwards_flag |= (got[0] < latest);
      latest = got[0];
    }
    if (done_before) {
      break;
    }
  }
  writer.join();
  EXPECT_FALSE(torn_flag);
  EXPECT_FALSE(backwards_flag);
  EXPECT_EQ(LAST, latest);
}

TEST(LockFreeBufferRingFifo, ARingOf128Holds127) {
  basic::LockFreeRingFifo<std::int32_t> fifo(128);
  EXPECT_TRUE(fifo.is_empty());
  for (std::int32_t i = 0; i < 127; ++i) {
    EXPECT_TRUE(fifo.push(i));
  }
  EXPECT_TRUE(fifo.is_full());
  EXPECT_FALSE(fifo.push(999));
  std::int32_t count = 0;
  const std::int32_t *data = fifo.use_data_block(count);
  ASSERT_EQ(127, count);
  EXPECT_EQ(0, data[0]);
  EXPECT_EQ(126, data[126]);
}

TEST(LockFreeBufferRingFifo, DiscardEmptiesAndBlocksWrap) {
  basic::LockFreeRingFifo<std::int32_t> fifo(128);
  for (std::int32_t i = 0; i < 100; ++i) {
    ASSERT_TRUE(fifo.push(i));
  }
  fifo.discard(100);
  EXPECT_TRUE(fifo.is_empty());
  std::int32_t count = -1;
  fifo.use_data_block(count);
  EXPECT_EQ(0, count);
  for (std::int32_t i = 0; i < 50; ++i) {
    ASSERT_TRUE(fifo.push(i));
  }
  const std::int32_t *data = fifo.use_data_block(count);
  EXPECT_EQ(28, count); // to the end of the storage
  EXPECT_EQ(0, data[0]);
  fifo.discard(count);
  data = fifo.use_data_block(count);
  EXPECT_EQ(22, count);
  EXPECT_EQ(28, data[0]);
}

TEST(LockFreeBufferRingFifo, AConcurrentReaderGetsEveryValueInOrder) {
  basic::LockFreeRingFifo<std::int32_t> fifo(16);
  constexpr std::int32_t NBR = 50000;
  std::thread writer([&] {
    for (std::int32_t i = 0; i < NBR;) {
      if (fifo.push(i)) {
        ++i;
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::int32_t expected = 0;
  bool order_flag = true;
  while (expected < NBR) {
    std::int32_t count = 0;
    const std::int32_t *data = fifo.use_data_block(count);
    for (std::int32_t k = 0; k < count; ++k) {
      order_flag &= (data[k] == expected + k);
    }
    fifo.discard(count);
    expected += count;
    if (count == 0) {
      std::this_thread::yield();
    }
  }
  writer.join();
  EXPECT_TRUE(order_flag);
  EXPECT_EQ(NBR, expected);
}

} // namespace
