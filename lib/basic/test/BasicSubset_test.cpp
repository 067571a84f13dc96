#include "basic/Subset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> members(basic::Subset &s) {
  std::vector<int> v;
  s.start();
  while (s.end()) {
    v.push_back(s.get_cur_pos());
    s.next();
  }
  return v;
}

TEST(BasicFncSubset, IteratesActiveElementsInOrder) {
  basic::Subset s;
  EXPECT_EQ(-1, s.get_cur_pos());
  s.set_nbr_elt(10);
  s.activate_elt(3);
  s.activate_elt(9);
  s.start();
  EXPECT_EQ(3, s.get_cur_pos());
  s.next();
  EXPECT_EQ(9, s.get_cur_pos());
  s.next();
  EXPECT_EQ(-1, s.get_cur_pos());
  EXPECT_FALSE(s.end());
}

TEST(BasicFncSubset, ActivateAllIteratesOnlyTheElements) {
  basic::Subset s;
  s.set_nbr_elt(10);
  s.activate_all();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), members(s));
  s.deactivate_all();
  EXPECT_TRUE(members(s).empty());
}

TEST(BasicFncSubset, RangesMaskPartialBytes) {
  basic::Subset s;
  s.set_nbr_elt(40);
  s.activate_range(5, 20); // 5..24 across three bytes
  std::vector<int> expected;
  for (int i = 5; i < 25; ++i) {
    expected.push_back(i);
  }
  EXPECT_EQ(expected, members(s));
  s.deactivate_range(6, 2);
  EXPECT_FALSE(s.is_active(6));
  EXPECT_FALSE(s.is_active(7));
  EXPECT_TRUE(s.is_active(8));
  s.set_range(1, 2, true);
  EXPECT_TRUE(s.is_active(1));
  EXPECT_TRUE(s.is_active(2));
  EXPECT_FALSE(s.is_active(0));
  s.set_elt(2, false);
  EXPECT_FALSE(s.is_active(2));
  s.deactivate_elt(1);
  EXPECT_FALSE(s.is_active(1));
}

TEST(BasicFncSubset, SetNbrEltClearsAndGroupsSplitAtEight) {
  basic::Subset s;
  s.set_nbr_elt(9);
  s.activate_all();
  s.set_nbr_elt(9);
  EXPECT_TRUE(members(s).empty());
  EXPECT_EQ(9, s.get_nbr_elt());
  int g = 0;
  int p = 0;
  basic::Subset::calculate_group_and_pos(13, g, p);
  EXPECT_EQ(1, g);
  EXPECT_EQ(5, p);
}

} // namespace
