#include "kiv/vorl/object/RefTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

using kiv::vorl::RefTable;
using Listing = std::vector<std::pair<std::int64_t, int>>;

Listing listed(const RefTable<int> &table) {
  Listing out;
  for (auto it = table.begin(); it != table.end(); ++it) {
    out.emplace_back(it.ref(), it.value());
  }
  return out;
}

TEST(RefTable, FindsInsertsAndErasesAcrossPagesAndSigns) {
  RefTable<int> table;
  EXPECT_EQ(table.find(1), nullptr);
  EXPECT_EQ(table.begin(), table.end());
  const std::int64_t refs[] = {1,  63, 64, 65, -1, -64, -65, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max(), (std::int64_t{5} << 51) + 7};
  int v = 0;
  for (std::int64_t ref : refs) {
    table[ref] = ++v;
  }
  EXPECT_EQ(table.size(), std::size(refs));
  v = 0;
  for (std::int64_t ref : refs) {
    ASSERT_NE(table.find(ref), nullptr) << ref;
    EXPECT_EQ(*table.find(ref), ++v);
    EXPECT_EQ(table.find(ref ^ 2), nullptr) << ref; // a neighbour on the same page
  }
  EXPECT_FALSE(table.erase(2));
  EXPECT_TRUE(table.erase(64));
  EXPECT_FALSE(table.erase(64));
  EXPECT_EQ(table.find(64), nullptr);
  EXPECT_EQ(*table.find(65), 4);
  // A slot used again starts from a fresh value.
  EXPECT_EQ(table[64], 0);
}

TEST(RefTable, WalksInAscendingOrderLikeAnOrderedMap) {
  std::mt19937_64 rnd(20261217);
  RefTable<int> table;
  std::map<std::int64_t, int> model;
  for (int step = 0; step < 20000; ++step) {
    // Dense runs of one user, a few far away, some negative.
    std::int64_t ref = static_cast<std::int64_t>(rnd() % 3000);
    if (step % 7 == 0) {
      ref = static_cast<std::int64_t>(rnd());
    } else if (step % 5 == 0) {
      ref = -ref;
    }
    if (rnd() % 3 == 0) {
      EXPECT_EQ(table.erase(ref), model.erase(ref) == 1);
    } else {
      table[ref] = step;
      model[ref] = step;
    }
    if (step % 1000 == 0) {
      ASSERT_EQ(listed(table), Listing(model.begin(), model.end()));
    }
  }
  EXPECT_EQ(table.size(), model.size());
  EXPECT_EQ(listed(table), Listing(model.begin(), model.end()));
  for (const auto &[ref, value] : model) {
    table.erase(ref);
  }
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.begin(), table.end());
}

} // namespace
