#include "kiv/lurn/AlignedAudioBufList.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using kiv::lurn::AlignedAudioBufList;

bool all_zero(const float *buf_ptr) {
  for (int pos = 0; pos < AlignedAudioBufList::MAX_BUF_SIZE; ++pos) {
    if (buf_ptr[pos] != 0.0f) {
      return false;
    }
  }
  return true;
}

TEST(AlignedAudioBufList, BuffersFollowEachOtherAlignedAndZero) {
  AlignedAudioBufList list;
  EXPECT_EQ(list.get_nbr_buf(), 0);
  list.allocate(3);
  ASSERT_EQ(list.get_nbr_buf(), 3);
  for (int index = 0; index < 3; ++index) {
    float *buf_ptr = list.use_buf(index);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buf_ptr) % 16, 0u);
    EXPECT_EQ(buf_ptr - list.use_buf(0), index * 2048);
    EXPECT_TRUE(all_zero(buf_ptr));
  }
  list.allocate(1);
  EXPECT_EQ(list.get_nbr_buf(), 1);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.use_buf(0)) % 16, 0u);
}

TEST(AlignedAudioBufList, GrowingKeepsSamplesAndZeroesTheNewBuffers) {
  AlignedAudioBufList list;
  list.allocate(1);
  list.use_buf(0)[2047] = 0.5f;
  list.allocate(5);
  ASSERT_EQ(list.get_nbr_buf(), 5);
  EXPECT_EQ(list.use_buf(0)[2047], 0.5f);
  for (int index = 1; index < 5; ++index) {
    EXPECT_EQ(list.use_buf(index) - list.use_buf(0), index * 2048);
    EXPECT_TRUE(all_zero(list.use_buf(index)));
  }
}

TEST(AlignedAudioBufList, ACopyHasAsManyBuffersAllZero) {
  AlignedAudioBufList list;
  list.allocate(4);
  for (int index = 0; index < 4; ++index) {
    for (int pos = 0; pos < 2048; ++pos) {
      list.use_buf(index)[pos] = float(pos + index);
    }
  }
  const AlignedAudioBufList copy(list);
  ASSERT_EQ(copy.get_nbr_buf(), 4);
  for (int index = 0; index < 4; ++index) {
    EXPECT_NE(copy.use_buf(index), list.use_buf(index));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.use_buf(index)) % 16, 0u);
    EXPECT_TRUE(all_zero(copy.use_buf(index)));
  }
}

TEST(AlignedAudioBufList, ANegativeNumberLeavesNoBuffer) {
  AlignedAudioBufList list;
  list.allocate(2);
  list.allocate(-3);
  EXPECT_EQ(list.get_nbr_buf(), 0);
}

} // namespace
