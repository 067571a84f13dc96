#include "kiv/conc/CellPool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Pool = kiv::conc::CellPool<std::string>;

TEST(CellPool, ZoneSizesGrowByHalf) {
  struct Case {
    long size;
    long grown;
  };
  for (const Case &c : {Case{64, 96}, Case{96, 144}, Case{144, 216}, Case{216, 324}, Case{324, 486},
                        Case{486, 729}, Case{729, 1093}, Case{1093, 1639}, Case{1639, 2458}}) {
    EXPECT_EQ(c.grown, Pool::compute_grown_size(c.size)) << c.size;
  }
}

TEST(CellPool, TotalSizeOfTheFirstZones) {
  struct Case {
    int nbr_zones;
    long total;
  };
  for (const Case &c : {Case{-1, 0}, Case{0, 0}, Case{1, 64}, Case{2, 160}, Case{3, 304}, Case{4, 520}}) {
    EXPECT_EQ(c.total, Pool::compute_total_size_for_zones(c.nbr_zones)) << c.nbr_zones;
  }
}

TEST(CellPool, NewPoolHasNoCell) {
  Pool pool;
  EXPECT_EQ(0, pool.get_nbr_zones());
  EXPECT_EQ(0u, pool.get_nbr_avail_cells());
  EXPECT_EQ(nullptr, pool.take_cell(false));
  EXPECT_EQ(0, pool.get_nbr_zones());
}

TEST(CellPool, ExpandToSmallCountsCreatesTheFirstZone) {
  for (long request : {1L, 2L, 32L, 64L}) {
    Pool pool;
    pool.expand_to(request);
    EXPECT_EQ(1, pool.get_nbr_zones()) << request;
    EXPECT_EQ(64u, pool.get_nbr_avail_cells()) << request;
  }
  Pool pool;
  pool.expand_to(65);
  EXPECT_EQ(2, pool.get_nbr_zones());
  EXPECT_EQ(160u, pool.get_nbr_avail_cells());
  pool.expand_to(100); // both zones exist already
  EXPECT_EQ(160u, pool.get_nbr_avail_cells());
}

TEST(CellPool, TakeWithGrowthOnAnExhaustedPoolAddsTheNextZone) {
  Pool pool;
  pool.expand_to(2);
  std::vector<Pool::CellType *> taken;
  for (int i = 0; i < 64; ++i) {
    taken.push_back(pool.take_cell(false));
    ASSERT_NE(nullptr, taken.back());
  }
  EXPECT_EQ(0u, pool.get_nbr_avail_cells());
  EXPECT_EQ(nullptr, pool.take_cell(false));
  EXPECT_EQ(1, pool.get_nbr_zones());

  Pool::CellType *const grown = pool.take_cell(true);
  ASSERT_NE(nullptr, grown);
  EXPECT_EQ(2, pool.get_nbr_zones());
  EXPECT_EQ(95u, pool.get_nbr_avail_cells());
  taken.push_back(grown);

  std::set<Pool::CellType *> distinct(taken.begin(), taken.end());
  EXPECT_EQ(taken.size(), distinct.size());
  for (Pool::CellType *cell : taken) {
    pool.return_cell(*cell);
  }
  EXPECT_EQ(160u, pool.get_nbr_avail_cells());
}

TEST(CellPool, TakeWithGrowthOnAnEmptyPoolCreatesTheFirstZone) {
  Pool pool;
  Pool::CellType *const cell = pool.take_cell(true);
  ASSERT_NE(nullptr, cell);
  EXPECT_EQ(1, pool.get_nbr_zones());
  EXPECT_EQ(63u, pool.get_nbr_avail_cells());
  pool.return_cell(*cell);
}

TEST(CellPool, ReturnedCellKeepsItsElementForTheNextTaker) {
  Pool pool;
  pool.expand_to(1);
  Pool::CellType *const cell = pool.take_cell(false);
  ASSERT_NE(nullptr, cell);
  cell->_val.assign(1000, 'x');
  pool.return_cell(*cell);
  // The free stack gives back the cell returned last.
  EXPECT_EQ(cell, pool.take_cell(false));
  EXPECT_EQ(1000u, cell->_val.size());
  pool.return_cell(*cell);
}

TEST(CellPool, ClearAllFreesEveryZone) {
  Pool pool;
  pool.expand_to(200);
  EXPECT_EQ(3, pool.get_nbr_zones());
  pool.clear_all();
  EXPECT_EQ(0, pool.get_nbr_zones());
  EXPECT_EQ(0u, pool.get_nbr_avail_cells());
  EXPECT_EQ(nullptr, pool.take_cell(false));
  // The pool can grow again afterwards.
  Pool::CellType *const cell = pool.take_cell(true);
  ASSERT_NE(nullptr, cell);
  pool.return_cell(*cell);
  EXPECT_EQ(64u, pool.get_nbr_avail_cells());
}

TEST(CellPool, CellsTakenAndReturnedInRunsKeepTheCountAndComeOutInAddressOrder) {
  Pool pool;
  pool.expand_to(64);
  int nbr = 0;
  Pool::CellType *last = nullptr;
  Pool::CellType *const first = pool.take_cells(10, nbr, last);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(10, nbr);
  EXPECT_EQ(54u, pool.get_nbr_avail_cells());
  std::set<Pool::CellType *> seen;
  Pool::CellType *cell = first;
  for (int pos = 0; pos < nbr; ++pos) {
    seen.insert(cell);
    if (pos + 1 < nbr) {
      // A fresh zone hands its cells out in address order.
      EXPECT_EQ(cell + 1, cell->_next_ptr.read_ptr());
      cell = cell->_next_ptr.read_ptr();
    }
  }
  EXPECT_EQ(last, cell);
  EXPECT_EQ(nullptr, last->_next_ptr.read_ptr());
  EXPECT_EQ(10u, seen.size());
  // No growth: the rest, then nothing.
  Pool::CellType *rest_last = nullptr;
  Pool::CellType *const rest = pool.take_cells(100, nbr, rest_last);
  EXPECT_EQ(54, nbr);
  EXPECT_EQ(0u, pool.get_nbr_avail_cells());
  EXPECT_EQ(nullptr, pool.take_cells(1, nbr, last));
  EXPECT_EQ(0, nbr);
  EXPECT_EQ(1, pool.get_nbr_zones());
  pool.return_cells(*rest, *rest_last, 54);
  pool.return_cells(*first, *cell, 10);
  EXPECT_EQ(64u, pool.get_nbr_avail_cells());
  EXPECT_EQ(first, pool.take_cell(false));
}

} // namespace
