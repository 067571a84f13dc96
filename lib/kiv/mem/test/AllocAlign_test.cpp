#include "kiv/mem/AllocAlign.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

template <class T>
bool is_aligned_on(const T *ptr, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(ptr) % alignment == 0;
}

TEST(AllocAlign, VectorStorageStartsOnTheBoundaryAtEverySize) {
  std::vector<float, kiv::mem::AllocAlign<float, 16>> data;
  for (int size = 1; size <= 300; ++size) {
    data.resize(size, 1.0f);
    ASSERT_TRUE(is_aligned_on(data.data(), 16)) << "size " << size;
    EXPECT_EQ(data.back(), 1.0f);
  }
}

TEST(AllocAlign, LargeAndSmallAlignmentsHoldForEveryBlock) {
  kiv::mem::AllocAlign<double, 64> alloc_64;
  kiv::mem::AllocAlign<char, 4096> alloc_page;
  kiv::mem::AllocAlign<char, 1> alloc_1;
  std::vector<double *> blocks_64;
  std::vector<char *> blocks_page;
  std::vector<char *> blocks_1;
  for (std::size_t n = 1; n <= 40; ++n) {
    double *ptr_64 = alloc_64.allocate(n);
    char *ptr_page = alloc_page.allocate(n);
    char *ptr_1 = alloc_1.allocate(n);
    EXPECT_TRUE(is_aligned_on(ptr_64, 64));
    EXPECT_TRUE(is_aligned_on(ptr_page, 4096));
    // The whole block is usable (the sanitiser checks the bounds).
    for (std::size_t k = 0; k < n; ++k) {
      ptr_64[k] = double(k);
      ptr_page[k] = char(k);
      ptr_1[k] = char(k);
    }
    blocks_64.push_back(ptr_64);
    blocks_page.push_back(ptr_page);
    blocks_1.push_back(ptr_1);
  }
  for (std::size_t i = 0; i < blocks_64.size(); ++i) {
    EXPECT_EQ(blocks_64[i][i], double(i));
    alloc_64.deallocate(blocks_64[i], i + 1);
    alloc_page.deallocate(blocks_page[i], i + 1);
    alloc_1.deallocate(blocks_1[i], i + 1);
  }
}

TEST(AllocAlign, RebindsThroughAllocatorTraitsAndCompareEqual) {
  using FloatAlloc = kiv::mem::AllocAlign<float, 32>;
  using IntAlloc = std::allocator_traits<FloatAlloc>::rebind_alloc<int>;
  static_assert(std::is_same_v<IntAlloc, kiv::mem::AllocAlign<int, 32>>);
  FloatAlloc float_alloc;
  IntAlloc int_alloc(float_alloc);
  EXPECT_TRUE(float_alloc == int_alloc);
  int *ptr = int_alloc.allocate(3);
  EXPECT_TRUE(is_aligned_on(ptr, 32));
  int_alloc.deallocate(ptr, 3);
}

TEST(AllocAlign, ACountBeyondTheAddressSpaceRaisesBeforeAllocating) {
  kiv::mem::AllocAlign<float, 16> alloc;
  EXPECT_THROW((void)alloc.allocate(std::numeric_limits<std::size_t>::max() / 2), std::bad_array_new_length);
}

} // namespace
