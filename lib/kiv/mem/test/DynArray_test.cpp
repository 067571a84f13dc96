#include "kiv/mem/DynArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kiv::mem::DynArray;

TEST(DynArray, BlocksAreAlignedAndElementsValueInitialised) {
  DynArray<float, 16> arr(5);
  ASSERT_EQ(5, arr.size());
  EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(arr.data()) % 16);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(0.0f, arr[i]);
  }
}

TEST(DynArray, ResizeKeepsContentsOnlyForTheSameLength) {
  DynArray<std::string> arr(2);
  arr[0] = std::string("a");  // a temporary: GCC 12 warns falsely (-Wrestrict) on a literal here
  arr.resize_loss(2);
  EXPECT_EQ("a", arr[0]);
  arr.resize_loss(3);
  EXPECT_EQ(3, arr.size());
  EXPECT_EQ("", arr[0]);
  arr.resize_loss(0);
  EXPECT_EQ(0, arr.size());
  EXPECT_EQ(nullptr, arr.data());
  arr.resize_loss(-4);
  EXPECT_EQ(0, arr.size());
}

TEST(DynArray, CopyArrayTakesAtMostTheBlockLength) {
  const int src[] = {1, 2, 3, 4};
  DynArray<int> arr;
  arr.copy_array(src, 4, 2);
  ASSERT_EQ(2, arr.size());
  EXPECT_EQ(2, arr[1]);
  arr.copy_array(src, 2, 3);
  ASSERT_EQ(3, arr.size());
  EXPECT_EQ(0, arr[2]);
  DynArray<int> copy(arr);
  copy[0] = 9;
  EXPECT_EQ(1, arr[0]);
  arr = copy;
  EXPECT_EQ(9, arr[0]);
  const DynArray<int> &same = arr;
  arr = same;
  EXPECT_EQ(3, arr.size());
}

} // namespace
