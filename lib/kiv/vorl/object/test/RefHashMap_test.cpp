#include "kiv/vorl/object/RefHashMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace {

using kiv::vorl::RefHashMap;

std::map<std::int64_t, int> listed(const RefHashMap<int> &map) {
  std::map<std::int64_t, int> out;
  map.for_each([&out](std::int64_t ref, int value) { EXPECT_TRUE(out.emplace(ref, value).second) << ref; });
  return out;
}

TEST(RefHashMap, FindsSetsAndErasesScatteredReferences) {
  RefHashMap<int> map;
  EXPECT_EQ(map.find(1), nullptr);
  EXPECT_FALSE(map.erase(1));
  const std::int64_t refs[] = {1, -1, 2, 64, std::numeric_limits<std::int64_t>::min(),
                               std::numeric_limits<std::int64_t>::max(), (std::int64_t{7} << 51) + 5};
  int v = 0;
  for (std::int64_t ref : refs) {
    map.set(ref, ++v);
  }
  EXPECT_EQ(map.size(), std::size(refs));
  v = 0;
  for (std::int64_t ref : refs) {
    ASSERT_NE(map.find(ref), nullptr) << ref;
    EXPECT_EQ(*map.find(ref), ++v);
  }
  map.set(64, 99);
  EXPECT_EQ(map.size(), std::size(refs));
  EXPECT_EQ(*map.find(64), 99);
  // 0 is never a reference: neither stored nor found.
  map.set(0, 5);
  EXPECT_EQ(map.find(0), nullptr);
  EXPECT_EQ(map.size(), std::size(refs));
  EXPECT_TRUE(map.erase(2));
  EXPECT_FALSE(map.erase(2));
  EXPECT_EQ(map.find(2), nullptr);
  EXPECT_EQ(*map.find(1), 1);
}

TEST(RefHashMap, StaysEqualToAMapThroughRandomChanges) {
  std::mt19937_64 rnd(20261217);
  RefHashMap<int> map;
  std::map<std::int64_t, int> model;
  for (int step = 0; step < 20000; ++step) {
    // A crowded range, so that erasures close gaps inside long probe runs.
    std::int64_t ref = 1 + static_cast<std::int64_t>(rnd() % 500);
    if (step % 9 == 0) {
      ref = static_cast<std::int64_t>(rnd() | 1);
    }
    if (rnd() % 3 == 0) {
      EXPECT_EQ(map.erase(ref), model.erase(ref) == 1);
    } else {
      map.set(ref, step);
      model[ref] = step;
    }
    if (step % 500 == 0) {
      ASSERT_EQ(listed(map), model);
      for (const auto &[r, value] : model) {
        ASSERT_NE(map.find(r), nullptr) << r;
        ASSERT_EQ(*map.find(r), value);
      }
    }
  }
  EXPECT_EQ(map.size(), model.size());
  EXPECT_EQ(listed(map), model);
  for (const auto &[ref, value] : model) {
    EXPECT_TRUE(map.erase(ref));
  }
  EXPECT_EQ(map.size(), 0u);
  EXPECT_TRUE(listed(map).empty());
}

} // namespace
