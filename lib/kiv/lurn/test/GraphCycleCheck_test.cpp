#include "kiv/lurn/GraphCycleCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using kiv::lurn::GraphCycleCheck;
using Edge = std::pair<std::int64_t, std::int64_t>;

bool acyclic(const std::vector<Edge> &edges) {
  GraphCycleCheck check;
  for (const Edge &e : edges) {
    check.add_node(e.first);
    check.add_node(e.second);
    check.add_cnx(e.first, e.second);
  }
  return check.check_cycles();
}

TEST(GraphCycleCheck, TellsGraphsWithACycleFromThoseWithout) {
  struct Case {
    const char *name;
    std::vector<Edge> edges;
    bool acyclic;
  };
  const Case cases[] = {
      {"empty", {}, true},
      {"one edge", {{1, 2}}, true},
      {"self connection", {{3, 3}}, false},
      {"two nodes both ways", {{1, 2}, {2, 1}}, false},
      {"diamond", {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, true},
      {"the same edge twice", {{1, 2}, {1, 2}}, true},
      {"long loop", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}, false},
      {"loop beside a chain", {{10, 11}, {11, 12}, {20, 21}, {21, 22}, {22, 21}}, false},
      {"large ids", {{INT64_C(1) << 40, 7}, {7, -(INT64_C(1) << 40)}}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(acyclic(c.edges), c.acyclic);
  }
}

TEST(GraphCycleCheck, NodesWithoutEdgesNeverMakeACycleAndClearEmptiesIt) {
  GraphCycleCheck check;
  check.add_node(5);
  check.add_node(5);
  check.add_node(6);
  EXPECT_TRUE(check.check_cycles());
  check.add_cnx(5, 6);
  check.add_cnx(6, 5);
  EXPECT_FALSE(check.check_cycles());
  // The check can run again on the same graph.
  EXPECT_FALSE(check.check_cycles());
  check.clear();
  check.add_node(5);
  check.add_node(6);
  check.add_cnx(5, 6);
  EXPECT_TRUE(check.check_cycles());
}

} // namespace
