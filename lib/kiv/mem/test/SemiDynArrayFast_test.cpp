#include "kiv/mem/ArrayBit.h"
#include "kiv/mem/SemiDynArrayFast.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Arr = kiv::mem::SemiDynArrayFast<int, int>;

TEST(SemiDynArrayFast, AddRemoveAndExistence) {
  Arr arr;
  EXPECT_EQ(arr.get_capacity(), 0);
  EXPECT_TRUE(arr.is_full());
  arr.reserve(4);
  EXPECT_EQ(arr.get_capacity(), 4);
  EXPECT_FALSE(arr.is_full());
  std::vector<int> slot_list;
  for (int k = 0; k < 4; ++k) {
    const int slot = arr.add();
    arr[slot] = 100 + k;
    slot_list.push_back(slot);
  }
  EXPECT_EQ(slot_list, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(arr.is_full());
  int *addr_ptr = &arr[3];
  arr.remove(1);
  EXPECT_FALSE(arr.is_existing(1));
  EXPECT_TRUE(arr.is_existing(3));
  EXPECT_EQ(&arr[3], addr_ptr); // elements never move
  EXPECT_EQ(arr[3], 103);
  EXPECT_EQ(arr.get_nbr_elt(), 3);
  EXPECT_EQ(arr.add(), 1); // the freed slot comes back
  arr.clear();
  EXPECT_EQ(arr.get_nbr_elt(), 0);
}

TEST(SemiDynArrayFast, ReserveEmptiesReserveAndKeepKeeps) {
  Arr arr;
  arr.reserve(3);
  arr[arr.add()] = 7;
  arr[arr.add()] = 8;
  arr.reserve_and_keep(6);
  EXPECT_EQ(arr.get_capacity(), 6);
  EXPECT_EQ(arr.get_nbr_elt(), 2);
  EXPECT_EQ(arr[0], 7);
  EXPECT_EQ(arr[1], 8);
  EXPECT_EQ(arr.add(), 2);
  EXPECT_EQ(arr.add(), 3 + 0); // old capacity 3: first new slot
  arr.reserve(6);
  EXPECT_EQ(arr.get_nbr_elt(), 0);
}

TEST(SemiDynArrayFast, RemovingDuringEnumerationVisitsEachOnce) {
  Arr arr;
  arr.reserve(10);
  for (int k = 0; k < 10; ++k) {
    arr[arr.add()] = k;
  }
  std::multiset<int> seen;
  arr.start();
  while (arr.is_rem_elt()) {
    const int slot = arr.get_index();
    seen.insert(arr[slot]);
    bool remove_flag = (arr[slot] % 3 == 0);
    arr.remove_or_iterate(remove_flag);
  }
  EXPECT_EQ(seen.size(), 10u);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 10u);
  EXPECT_EQ(arr.get_nbr_elt(), 6);

  arr.start();
  while (arr.is_rem_elt()) {
    bool remove_flag = true;
    arr.remove_or_iterate(remove_flag);
  }
  EXPECT_EQ(arr.get_nbr_elt(), 0);
}

TEST(SemiDynArrayFast, AddAbortsAnEnumerationAndIteratorsRunApart) {
  Arr arr;
  arr.reserve(4);
  arr[arr.add()] = 1;
  arr[arr.add()] = 2;
  arr.start();
  EXPECT_TRUE(arr.is_rem_elt());
  arr.add();
  EXPECT_FALSE(arr.is_rem_elt());

  kiv::mem::SemiDynArrayFastIterator<Arr> it_a(arr);
  kiv::mem::SemiDynArrayFastIterator<Arr> it_b(arr);
  it_a.start();
  it_a.iterate();
  it_b.start();
  EXPECT_EQ(it_b.get_index(), 0);
  EXPECT_EQ(it_a.get_index(), 1);
  int n = 0;
  for (it_b.start(); it_b.is_rem_elt(); it_b.iterate()) {
    ++n;
  }
  EXPECT_EQ(n, 3);
}

TEST(SemiDynArrayFast, ArrayBitSetsClearsAndFills) {
  kiv::mem::ArrayBit<130> bits;
  for (int k = 0; k < 130; ++k) {
    EXPECT_FALSE(bits.get_bit(k));
  }
  bits.set_bit(0);
  bits.set_bit(64);
  bits.set_bit(129);
  EXPECT_TRUE(bits.get_bit(64));
  EXPECT_FALSE(bits.get_bit(65));
  bits.clear_bit(64);
  EXPECT_FALSE(bits.get_bit(64));
  kiv::mem::ArrayBit<130> all;
  all.fill(true);
  EXPECT_TRUE(all.get_bit(129));
  all.clear();
  EXPECT_FALSE(all.get_bit(129));
  EXPECT_NE(all, bits);
}

} // namespace
