#include "kiv/mem/BitFieldSparse.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using kiv::mem::BitFieldSparse;

TEST(BitFieldSparse, OneLevelFindsASetBitAndNothingOnceCleared) {
  BitFieldSparse bf(100);
  EXPECT_EQ(1, bf.get_nbr_levels());
  EXPECT_EQ(100, bf.get_nbr_elt());
  bf.fill_bit(70);
  EXPECT_TRUE(bf.get_bit(70));
  EXPECT_EQ(70, bf.get_next_bit_set_from(0, -1));
  EXPECT_EQ(70, bf.get_next_bit_set_from(70, 71));
  EXPECT_GT(0, bf.get_next_bit_set_from(71, -1));
  bf.clear_bit(70);
  EXPECT_FALSE(bf.get_bit(70));
  EXPECT_EQ(-1499, bf.get_next_bit_set_from(0, -1));
}

TEST(BitFieldSparse, TwoLevelsSkipToTheNextSetWord) {
  BitFieldSparse bf(5000);
  EXPECT_EQ(2, bf.get_nbr_levels());
  EXPECT_EQ(-2499, bf.get_next_bit_set_from(41, -1));
  bf.fill_bit(40);
  bf.fill_bit(4000);
  EXPECT_EQ(40, bf.get_next_bit_set_from(0, -1));
  EXPECT_EQ(4000, bf.get_next_bit_set_from(41, -1));
  EXPECT_GT(0, bf.get_next_bit_set_from(41, 4000));
  EXPECT_EQ(4000, bf.get_next_bit_set_from(41, 4001));
  EXPECT_GT(0, bf.get_next_bit_set_from(4001, -1));
}

TEST(BitFieldSparse, LevelCountsFollowTheElementCount) {
  const struct {
    std::int32_t nbr_elt;
    std::int32_t nbr_levels;
  } cases[] = {{0, 1}, {1, 1}, {100, 1}, {2047, 1}, {2048, 2}, {5000, 2}, {65535, 2}, {65536, 3}, {100000, 3},
               {1 << 21, 4}};
  for (const auto &c : cases) {
    EXPECT_EQ(c.nbr_levels, BitFieldSparse(c.nbr_elt).get_nbr_levels()) << c.nbr_elt;
  }
}

TEST(BitFieldSparse, StartEqualToEndGivesNegative) {
  BitFieldSparse bf(5000);
  bf.fill();
  for (std::int32_t pos : {0, 31, 32, 4999, 5000}) {
    EXPECT_GT(0, bf.get_next_bit_set_from(pos, pos)) << pos;
  }
  EXPECT_GT(0, bf.get_next_bit_set_from(10, 5));
}

TEST(BitFieldSparse, SetNbrEltEmptiesTheField) {
  BitFieldSparse bf(5000);
  bf.fill_bit(12);
  bf.fill_bit(4321);
  bf.set_nbr_elt(5000);
  EXPECT_GT(0, bf.get_next_bit_set_from(0, -1));
  EXPECT_FALSE(bf.is_any_bit_set());
  bf.fill_bit(3);
  bf.set_nbr_elt(70);
  EXPECT_EQ(70, bf.get_nbr_elt());
  EXPECT_FALSE(bf.get_bit(3));
  bf.set_nbr_elt(-3);
  EXPECT_EQ(0, bf.get_nbr_elt());
  EXPECT_GT(0, bf.get_next_bit_set_from(0, -1));
}

TEST(BitFieldSparse, FillSetsEveryElementAndClearNone) {
  BitFieldSparse bf(70000);
  bf.fill();
  EXPECT_TRUE(bf.get_bit(0));
  EXPECT_TRUE(bf.get_bit(69999));
  EXPECT_EQ(1234, bf.get_next_bit_set_from(1234, -1));
  EXPECT_EQ(69999, bf.get_next_bit_set_from(69999, -1));
  bf.clear();
  EXPECT_GT(0, bf.get_next_bit_set_from(0, -1));
  EXPECT_FALSE(bf.get_bit(0));
}

TEST(BitFieldSparse, AnyBitReadsTheWholeTopLevel) {
  BitFieldSparse bf(64);
  EXPECT_FALSE(bf.is_any_bit_set());
  bf.fill_bit(40);
  EXPECT_TRUE(bf.is_any_bit_set());
  bf.clear_bit(40);
  EXPECT_FALSE(bf.is_any_bit_set());
  BitFieldSparse big(100000);
  big.fill_bit(99999);
  EXPECT_TRUE(big.is_any_bit_set());
  EXPECT_FALSE(BitFieldSparse().is_any_bit_set());
}

TEST(BitFieldSparse, IndicesOutsideTheFieldWriteNothing) {
  BitFieldSparse bf(100);
  for (std::int32_t pos : {-1, 100, 101, INT32_MIN, INT32_MAX}) {
    bf.fill_bit(pos);
    bf.set_bit(pos, true);
    EXPECT_FALSE(bf.get_bit(pos));
    bf.clear_bit(pos);
  }
  EXPECT_FALSE(bf.is_any_bit_set());
  bf.fill_bit(5);
  EXPECT_EQ(5, bf.get_next_bit_set_from(-20, 1000));
}

TEST(BitFieldSparse, CopiesAreIndependent) {
  BitFieldSparse bf(5000);
  bf.fill_bit(100);
  BitFieldSparse copy(bf);
  copy.fill_bit(200);
  bf.clear_bit(100);
  EXPECT_EQ(100, copy.get_next_bit_set_from(0, -1));
  EXPECT_GT(0, bf.get_next_bit_set_from(0, -1));
  bf = copy;
  EXPECT_EQ(200, bf.get_next_bit_set_from(101, -1));
  const BitFieldSparse &same = bf;
  bf = same;
  EXPECT_EQ(100, bf.get_next_bit_set_from(0, -1));
}

TEST(BitFieldSparse, QueriesAndSingleBitChangesDoNotAllocate) {
  BitFieldSparse bf(100000);
  kiv::test::AllocCounter counter;
  bf.fill_bit(77777);
  bf.set_bit(3, true);
  const std::int32_t found = bf.get_next_bit_set_from(4, -1);
  bf.clear_bit(77777);
  const bool any = bf.is_any_bit_set();
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(77777, found);
  EXPECT_TRUE(any);
}

// Indices that cross word and summary-level boundaries, and a few random ones.
std::vector<std::int32_t> interesting_positions(std::int32_t nbr_elt, std::mt19937 &rnd) {
  std::vector<std::int32_t> positions;
  for (std::int32_t step : {32, 1024, 32768}) {
    for (std::int32_t base = 0; base <= nbr_elt; base += step) {
      for (std::int32_t delta : {-1, 0, 1}) {
        if (base + delta >= 0 && base + delta < nbr_elt) {
          positions.push_back(base + delta);
        }
      }
      if (positions.size() > 400) {
        break;
      }
    }
  }
  for (int i = 0; i < 50 && nbr_elt > 0; ++i) {
    positions.push_back(std::int32_t(rnd() % std::uint32_t(nbr_elt)));
  }
  positions.push_back(nbr_elt - 1);
  return positions;
}

TEST(BitFieldSparse, AgreesWithAnOrderedSet) {
  std::mt19937 rnd(111);
  for (std::int32_t nbr_elt : {1, 31, 32, 33, 64, 65, 1023, 1025, 2048, 5000, 32769, 65536, 100000}) {
    SCOPED_TRACE(nbr_elt);
    BitFieldSparse bf(nbr_elt);
    std::set<std::int32_t> ref;
    const std::vector<std::int32_t> positions = interesting_positions(nbr_elt, rnd);
    const auto pick = [&] { return positions[rnd() % positions.size()]; };
    for (int step = 0; step < 600; ++step) {
      const std::int32_t pos = pick();
      if (rnd() % 3 == 0) {
        bf.clear_bit(pos);
        ref.erase(pos);
      } else {
        bf.set_bit(pos, true);
        ref.insert(pos);
      }
      std::int32_t start = pick() + std::int32_t(rnd() % 3) - 1;
      std::int32_t end = (rnd() % 4 == 0) ? -1 : pick() + std::int32_t(rnd() % 3);
      start = std::max(start, std::int32_t(0));
      const std::int32_t real_end = (end < 0 || end > nbr_elt) ? nbr_elt : end;
      const auto it = ref.lower_bound(start);
      const std::int32_t expected = (it != ref.end() && *it < real_end) ? *it : -1;
      const std::int32_t found = bf.get_next_bit_set_from(start, end);
      if (expected < 0) {
        ASSERT_GT(0, found) << "from " << start << " to " << end;
      } else {
        ASSERT_EQ(expected, found) << "from " << start << " to " << end;
      }
      ASSERT_EQ(ref.count(pos) == 1, bf.get_bit(pos));
      ASSERT_EQ(!ref.empty(), bf.is_any_bit_set());
    }
    // Walking the whole field gives the set in order.
    std::vector<std::int32_t> walked;
    for (std::int32_t pos = bf.get_next_bit_set_from(0, -1); pos >= 0; pos = bf.get_next_bit_set_from(pos + 1, -1)) {
      walked.push_back(pos);
    }
    EXPECT_EQ(std::vector<std::int32_t>(ref.begin(), ref.end()), walked);
  }
}

} // namespace
