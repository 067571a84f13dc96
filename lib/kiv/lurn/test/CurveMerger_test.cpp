#include "kiv/lurn/CurveMerger.h"
#include "kiv/mem/test/CountingMemMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <vector>

namespace {

using kiv::lurn::CurveMerger;
using kiv::lurn::CurvePart;
using kiv::mem::mmgr::test::CountingMemMgr;

// Distinct curves tell which part a stored piece comes from.
const kiv::lurn::ParamCurve *curve(int n) {
  static const char tags[8] = {};
  return reinterpret_cast<const kiv::lurn::ParamCurve *>(&tags[n]);
}

CurvePart seg(int n, double b, double e, int prio) { return CurvePart(curve(n), nullptr, b, e, prio); }

struct Piece {
  int curve_nbr;
  double beg;
  double end;
  bool operator==(const Piece &other) const = default;
};

void PrintTo(const Piece &p, std::ostream *os) { *os << "#" << p.curve_nbr << " [" << p.beg << ", " << p.end << "]"; }

std::vector<Piece> pieces(CurveMerger &merger) {
  std::vector<Piece> res;
  for (merger.start(); merger.is_rem_elt(); merger.iterate()) {
    const CurvePart &part = merger.use_elt();
    res.push_back({int(reinterpret_cast<const char *>(part.use_curve()) -
                       reinterpret_cast<const char *>(curve(0))),
                   part.get_beg_ts(), part.get_end_ts()});
  }
  return res;
}

struct MergeCase {
  const char *name;
  std::vector<CurvePart> parts;
  std::vector<Piece> expected;
};

TEST(CurveMerger, MergesOverlapsByPriorityThenNewest) {
  const std::vector<MergeCase> cases = {
      {"higher new priority takes the overlap", {seg(1, 0, 4, 1), seg(2, 2, 6, 2)}, {{1, 0, 2}, {2, 2, 6}}},
      {"higher old priority keeps its range", {seg(1, 0, 4, 2), seg(2, 2, 6, 1)}, {{1, 0, 4}, {2, 4, 6}}},
      {"a covering equal part replaces", {seg(1, 2, 6, 1), seg(2, 0, 8, 1)}, {{2, 0, 8}}},
      {"an inner equal part splits", {seg(1, 0, 8, 1), seg(2, 2, 4, 1)}, {{1, 0, 2}, {2, 2, 4}, {1, 4, 8}}},
      {"a winner in the middle", {seg(1, 3, 5, 5), seg(2, 0, 8, 1)}, {{2, 0, 3}, {1, 3, 5}, {2, 5, 8}}},
      {"a point inside a weaker segment is dropped", {seg(1, 0, 4, 1), seg(2, 3, 3, 9)}, {{1, 0, 4}}},
      {"a point at the segment's end is stored", {seg(1, 0, 4, 1), seg(2, 4, 4, 0)}, {{1, 0, 4}, {2, 4, 4}}},
      {"a point replaces an equal point", {seg(1, 4, 4, 1), seg(2, 4, 4, 1)}, {{2, 4, 4}}},
      {"a stronger point stays", {seg(1, 4, 4, 3), seg(2, 4, 4, 1)}, {{1, 4, 4}}},
      {"starts within the tolerance share one key", {seg(1, 2, 2, 1), seg(2, 2.000005, 2.000005, 1)},
       {{2, 2.000005, 2.000005}}},
      {"a later head is moved to the new end", {seg(1, 4, 8, 1), seg(2, 2, 6, 1)}, {{2, 2, 6}, {1, 6, 8}}},
  };
  for (const MergeCase &c : cases) {
    CountingMemMgr mgr;
    CurveMerger merger(mgr);
    for (const CurvePart &p : c.parts) {
      EXPECT_TRUE(merger.merge_part(p)) << c.name;
    }
    EXPECT_EQ(c.expected, pieces(merger)) << c.name;
    EXPECT_TRUE(merger.is_valid()) << c.name;
  }
}

TEST(CurveMerger, ClearLeavesNothingToWalk) {
  CountingMemMgr mgr;
  CurveMerger merger(mgr);
  merger.merge_part(seg(1, 0, 4, 1));
  merger.clear();
  merger.start();
  EXPECT_FALSE(merger.is_rem_elt());
  const int calls = mgr.nbr_calls;
  merger.merge_part(seg(1, 0, 4, 1));
  EXPECT_EQ(calls, mgr.nbr_calls);
}

TEST(CurveMerger, RandomMergesStayValidAndStrongerPartsKeepTheirRange) {
  CountingMemMgr mgr;
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> pos_dist(0, 40);
  std::uniform_int_distribution<int> prio_dist(0, 4);
  for (int run = 0; run < 200; ++run) {
    CurveMerger merger(mgr);
    std::vector<int> prio_of(1, 0); // by curve number
    for (int i = 1; i <= 7; ++i) {
      const double b = pos_dist(rng) * 0.25;
      const double len = (i % 4 == 0) ? 0.0 : pos_dist(rng) * 0.25 + 0.25;
      const int prio = prio_dist(rng);
      prio_of.push_back(prio);
      const std::vector<Piece> before = pieces(merger);
      ASSERT_TRUE(merger.merge_part(seg(i, b, b + len, prio)));
      ASSERT_TRUE(merger.is_valid()) << "run " << run << " step " << i;
      const std::vector<Piece> after = pieces(merger);
      for (const Piece &old : before) {
        if (old.beg != old.end && prio_of[old.curve_nbr] > prio) {
          EXPECT_NE(after.end(), std::find(after.begin(), after.end(), old)) << "run " << run << " step " << i;
        }
      }
    }
  }
}

TEST(CurveMerger, RefusedMemoryIsReportedAndLeavesNoOverlap) {
  for (int k = 1; k <= 6; ++k) {
    CountingMemMgr mgr;
    CurveMerger merger(mgr);
    mgr.fail_at = k;
    bool refused = false;
    for (int i = 0; i < 200 && !refused; ++i) {
      refused = !merger.merge_part(seg(1 + i % 7, (i * 37 % 50) * 0.5, (i * 37 % 50) * 0.5 + 3, i % 3));
      ASSERT_TRUE(merger.is_valid());
    }
    EXPECT_TRUE(refused);
  }
}

} // namespace
