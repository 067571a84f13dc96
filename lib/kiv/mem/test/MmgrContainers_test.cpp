#include "CountingMemMgr.h"

#include "kiv/mem/mmgr/CellPool.h"
#include "kiv/mem/mmgr/DynArray.h"
#include "kiv/mem/mmgr/Map.h"
#include "kiv/mem/mmgr/SemiDynArrayFast.h"
#include "kiv/mem/mmgr/Set.h"
#include "kiv/mem/mmgr/Vector.h"

#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using kiv::mem::mmgr::test::CountingMemMgr;

// Counts live objects, to show that every element built is destroyed.
struct Tracked {
  static int live;
  int val = 0;
  Tracked() { ++live; }
  Tracked(int v) : val(v) { ++live; }
  Tracked(const Tracked &other) : val(other.val) { ++live; }
  Tracked &operator=(const Tracked &other) = default;
  ~Tracked() { --live; }
};
int Tracked::live = 0;

// ---- Vector ----------------------------------------------------------------

TEST(MmgrVector, ResizeBuildsNewElementsAndGrowsByHalf) {
  CountingMemMgr mgr;
  {
    kiv::mem::mmgr::Vector<Tracked> vec;
    EXPECT_FALSE(vec.is_valid());
    vec.set_mem_mgr(&mgr);
    EXPECT_EQ(&mgr, vec.use_mem_mgr());
    vec.resize(4);
    EXPECT_EQ(4, vec.size());
    EXPECT_EQ(6, vec.get_capacity());
    EXPECT_EQ(4, Tracked::live);
    vec.resize(1);
    EXPECT_EQ(1, vec.get_size());
    EXPECT_EQ(6, vec.capacity());
    EXPECT_EQ(1, Tracked::live);
    vec.resize(7);
    EXPECT_EQ(11, vec.get_capacity());
  }
  EXPECT_EQ(0, Tracked::live);
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TEST(MmgrVector, ReserveAndCopyTakesTheSourceAndTheManager) {
  CountingMemMgr mgr_a;
  CountingMemMgr mgr_b;
  kiv::mem::mmgr::Vector<std::int32_t> vec(&mgr_a);
  vec.push_back(9);
  const std::int32_t src[3] = {1, 2, 3};
  vec.reserve_and_copy(1, &mgr_b, src, 3); // not above the capacity: nothing
  EXPECT_EQ(1, vec.get_size());
  vec.reserve_and_copy(8, &mgr_b, src, 3);
  EXPECT_EQ(3, vec.get_size());
  EXPECT_EQ(8, vec.get_capacity());
  EXPECT_EQ(2, vec[1]);
  EXPECT_EQ(0, mgr_a.get_allocated_mem());
  EXPECT_EQ(&mgr_b, vec.use_mem_mgr());
  vec.kill();
  EXPECT_EQ(0, mgr_b.get_allocated_mem());
}

TEST(MmgrVector, EveryRefusedGrowthLeavesTheVectorAsItWas) {
  for (int nbr_elt : {1, 5, 6}) {
    CountingMemMgr mgr;
    kiv::mem::mmgr::Vector<Tracked> vec(&mgr);
    for (int i = 0; i < nbr_elt; ++i) {
      vec.push_back(Tracked(i));
    }
    const int cap = vec.get_capacity();
    mgr.fail_at = mgr.nbr_calls + 1; // each growth asks once
    EXPECT_THROW(vec.resize(cap + 1), std::bad_alloc);
    EXPECT_THROW(vec.reserve(cap + 10), std::bad_alloc);
    for (int i = nbr_elt; i < cap; ++i) { // fits: no memory needed
      EXPECT_TRUE(vec.try_push_back(Tracked(100 + i)));
    }
    EXPECT_FALSE(vec.try_push_back(Tracked(99)));
    EXPECT_THROW(vec.push_back(Tracked(99)), std::bad_alloc);
    EXPECT_EQ(cap, vec.get_size());
    EXPECT_EQ(cap, vec.get_capacity());
    for (int i = 0; i < nbr_elt; ++i) {
      EXPECT_EQ(i, vec[i].val);
    }
    EXPECT_EQ(cap, Tracked::live);
  }
  EXPECT_EQ(0, Tracked::live);
}

// ---- CellPool --------------------------------------------------------------

struct PoolCell {
  void connect(PoolCell *cell_ptr) { next_ptr = cell_ptr; }
  PoolCell *get_child() const { return next_ptr; }
  PoolCell *next_ptr = nullptr;
  std::int64_t pad = 0;
};

TEST(MmgrCellPool, FreeAllCellsKeepsEveryZone) {
  CountingMemMgr mgr;
  kiv::mem::mmgr::CellPool<PoolCell> pool;
  EXPECT_FALSE(pool.is_valid());
  pool.set_mem_mgr(&mgr);
  std::set<PoolCell *> first;
  for (int i = 0; i < 17; ++i) {
    first.insert(pool.buy_new_cell());
  }
  EXPECT_EQ(17, pool.get_capacity()); // 1, 1, 2, 3, 4, 6
  const int calls = mgr.nbr_calls;
  const std::int32_t allocated = mgr.get_allocated_mem();
  pool.free_all_cells();
  std::set<PoolCell *> second;
  for (int i = 0; i < 17; ++i) {
    second.insert(pool.has_free_cell() ? pool.use_free_cell() : pool.buy_new_cell());
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(calls, mgr.nbr_calls);
  EXPECT_EQ(allocated, mgr.get_allocated_mem());
  pool.erase_all_zones();
  EXPECT_EQ(0, pool.get_capacity());
  EXPECT_FALSE(pool.has_free_cell());
  EXPECT_NE(nullptr, pool.buy_new_cell());
  EXPECT_EQ(1, pool.get_capacity());
}

TEST(MmgrCellPool, ANewManagerTakesOverAfterTheZonesGoBack) {
  CountingMemMgr mgr_a;
  CountingMemMgr mgr_b;
  kiv::mem::mmgr::CellPool<PoolCell> pool(&mgr_a);
  pool.reserve(10);
  EXPECT_LT(0, mgr_a.get_allocated_mem());
  pool.set_mem_mgr(&mgr_b);
  EXPECT_EQ(0, mgr_a.get_allocated_mem());
  EXPECT_EQ(0, pool.get_capacity());
  pool.reserve(3);
  EXPECT_LT(0, mgr_b.get_allocated_mem());
}

TEST(MmgrCellPool, ARefusedCellLeavesThePoolAsItWas) {
  // The zone block, then the zone table's growth.
  for (int nbr_cells : {1, 2}) {
    CountingMemMgr mgr;
    kiv::mem::mmgr::CellPool<PoolCell> pool(&mgr);
    for (int i = 0; i < nbr_cells; ++i) {
      pool.buy_new_cell();
    }
    const int cap = pool.get_capacity();
    mgr.fail_at = mgr.nbr_calls + ((nbr_cells == 1) ? 1 : 2);
    EXPECT_EQ(nullptr, pool.try_buy_new_cell());
    EXPECT_THROW(pool.buy_new_cell(), std::bad_alloc);
    EXPECT_EQ(cap, pool.get_capacity());
    mgr.fail_at = 0;
    EXPECT_NE(nullptr, pool.try_buy_new_cell());
    EXPECT_LT(cap, pool.get_capacity());
  }
}

// ---- DynArray --------------------------------------------------------------

TEST(MmgrDynArray, ResizeKeepsThePrefixAndResizeLossDropsIt) {
  CountingMemMgr mgr;
  {
    kiv::mem::mmgr::DynArray<Tracked> arr(&mgr);
    arr.resize(3);
    for (int i = 0; i < 3; ++i) {
      arr[i].val = i + 1;
    }
    arr.resize(5);
    EXPECT_EQ(5, arr.size());
    EXPECT_EQ(3, arr[2].val);
    EXPECT_EQ(0, arr[4].val);
    arr.resize(2);
    EXPECT_EQ(2, arr.length());
    EXPECT_EQ(2, arr[1].val);
    EXPECT_EQ(2, Tracked::live);
    arr.resize_loss(4);
    EXPECT_EQ(0, arr[1].val);
    EXPECT_EQ(4, Tracked::live);
    arr.resize_loss(0);
    EXPECT_EQ(0, arr.size());
    EXPECT_EQ(nullptr, arr.data());
  }
  EXPECT_EQ(0, Tracked::live);
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TEST(MmgrDynArray, AssignmentCopiesIntoTheSourcesManager) {
  CountingMemMgr mgr_a;
  CountingMemMgr mgr_b;
  kiv::mem::mmgr::DynArray<int> src(&mgr_a);
  src.resize(4);
  for (int i = 0; i < 4; ++i) {
    src[i] = 10 + i;
  }
  kiv::mem::mmgr::DynArray<int> dst(&mgr_b);
  dst.resize(2);
  dst = src;
  EXPECT_EQ(&mgr_a, dst.use_mem_mgr());
  EXPECT_EQ(0, mgr_b.get_allocated_mem());
  ASSERT_EQ(4, dst.size());
  EXPECT_EQ(13, dst[3]);
  kiv::mem::mmgr::DynArray<int> copy(dst);
  EXPECT_EQ(12, copy[2]);
  kiv::mem::mmgr::DynArray<int> empty;
  copy = empty;
  EXPECT_EQ(0, copy.size());
  EXPECT_FALSE(copy.is_valid());
}

TEST(MmgrDynArray, ARefusedBlockKeepsTheCopyButEmptiesTheResizeLoss) {
  CountingMemMgr mgr;
  kiv::mem::mmgr::DynArray<int> arr(&mgr);
  arr.resize(3);
  arr[0] = 7;
  mgr.fail_at = mgr.nbr_calls + 1;
  EXPECT_THROW(arr.resize(6), std::bad_alloc);
  EXPECT_FALSE(arr.try_resize(6));
  const int src[2] = {1, 2};
  EXPECT_THROW(arr.copy_array(src, 8, 2), std::bad_alloc);
  ASSERT_EQ(3, arr.size());
  EXPECT_EQ(7, arr[0]);
  EXPECT_FALSE(arr.try_resize_loss(5));
  EXPECT_EQ(0, arr.size());
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

// ---- RBTree, Map, Set ------------------------------------------------------

using IntMap = kiv::mem::mmgr::Map<int, int>;
using IntSet = kiv::mem::mmgr::Set<int, std::less<int>, 1>;

TEST(MmgrRBTree, WithoutAManagerItIsEmptyAndInvalid) {
  IntMap map;
  IntSet set;
  EXPECT_FALSE(map.is_valid());
  EXPECT_FALSE(set.is_valid());
  EXPECT_EQ(0, map.get_size());
  EXPECT_TRUE(map.begin() == map.end());
  EXPECT_TRUE(set.begin() == set.end());
  EXPECT_THROW(map.insert(1, 1), std::bad_alloc);
  EXPECT_EQ(0, map.get_size());
}

TEST(MmgrMap, FindOrInsertFindsAndInsertOverwrites) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  bool found_flag = true;
  auto it = map.find_or_insert({5, 50}, found_flag);
  EXPECT_FALSE(found_flag);
  EXPECT_EQ(50, it->second);
  it = map.find_or_insert({5, 99}, found_flag);
  EXPECT_TRUE(found_flag);
  EXPECT_EQ(50, it->second);
  EXPECT_EQ(1, map.get_size());
  it = map.insert(5, 77);
  EXPECT_EQ(77, it->second);
  EXPECT_EQ(77, map.find(5)->second);
  EXPECT_EQ(1, map.get_size());
  EXPECT_TRUE(map.find(4) == map.end());
}

TEST(MmgrMap, EraseReturnsTheSuccessorAndWalksInAscendingOrder) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  std::mt19937 rng(7);
  std::vector<int> keys;
  for (int i = 0; i < 200; ++i) {
    keys.push_back(i * 3);
  }
  std::shuffle(keys.begin(), keys.end(), rng);
  for (int key : keys) {
    map.insert(key, -key);
  }
  EXPECT_TRUE(map.erase(map.begin(IntMap::Tree::ItDir_REVERSE)) == map.end()); // the largest
  int expected = 0;
  for (auto it = map.begin(); it != map.end(); expected += 3) {
    EXPECT_EQ(expected, it->first);
    it = map.erase(it);
    ASSERT_TRUE(map.check_rules());
  }
  EXPECT_EQ(199 * 3, expected);
  EXPECT_EQ(0, map.get_size());
}

TEST(MmgrMap, ErasingACellWithTwoChildrenLeavesTheSuccessorWhereItWas) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  for (int key : {50, 20, 80, 10, 30, 70, 90, 25, 35}) {
    map.insert(key, key);
  }
  const std::pair<int, int> *succ_addr = &*map.find(25);
  auto succ_it = map.find(25);
  auto res = map.erase(map.find(20)); // 20 has children 10 and 30
  EXPECT_TRUE(res == succ_it);
  EXPECT_EQ(succ_addr, &*map.find(25));
  EXPECT_EQ(25, succ_it->second);
  EXPECT_TRUE(map.check_rules());
}

TEST(MmgrMap, FloorFindsTheGreatestKeyNotAbove) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  for (int key : {10, 20, 30}) {
    map.insert(key, key);
  }
  EXPECT_TRUE(map.floor(9) == map.end());
  EXPECT_EQ(10, map.floor(10)->first);
  EXPECT_EQ(20, map.floor(29)->first);
  EXPECT_EQ(30, map.floor(1000)->first);
  EXPECT_EQ(30, map.ceil(21)->first);
}

TEST(MmgrMap, AfterClearInsertsTakeNoMemory) {
  CountingMemMgr mgr;
  kiv::mem::mmgr::Map<int, std::string> map(&mgr);
  for (int i = 0; i < 100; ++i) {
    map.insert(i, "value " + std::to_string(i));
  }
  map.clear();
  EXPECT_EQ(0, map.get_size());
  const int calls = mgr.nbr_calls;
  for (int i = 0; i < 100; ++i) {
    map.insert(1000 - i, "x");
  }
  EXPECT_EQ(calls, mgr.nbr_calls);
  EXPECT_EQ(100, map.get_size());
  EXPECT_TRUE(map.check_rules());
}

TEST(MmgrMap, AfterReserveInsertsTakeNoMemory) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  map.reserve(64);
  EXPECT_EQ(64, map.get_capacity());
  const int calls = mgr.nbr_calls;
  for (int i = 0; i < 64; ++i) {
    map.insert(i, i);
  }
  EXPECT_EQ(calls, mgr.nbr_calls);
}

TEST(MmgrRBTree, RandomRunMatchesStdMapAndKeepsTheColourRules) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  std::map<int, int> ref;
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> key_dist(0, 300);
  std::uniform_int_distribution<int> op_dist(0, 9);
  for (int step = 0; step < 4000; ++step) {
    const int key = key_dist(rng);
    const int op = op_dist(rng);
    if (op < 5) {
      map.insert(key, step);
      ref[key] = step;
    } else if (op < 8) {
      auto it = map.find(key);
      const bool present = ref.erase(key) > 0;
      ASSERT_EQ(present, it != map.end());
      if (present) {
        auto next = map.erase(it);
        auto ref_next = ref.upper_bound(key);
        ASSERT_EQ(ref_next == ref.end(), next == map.end());
        if (ref_next != ref.end()) {
          ASSERT_EQ(ref_next->first, next->first);
        }
      }
    } else if (op < 9) {
      auto it = map.floor(key);
      auto ref_it = ref.upper_bound(key);
      ASSERT_EQ(ref_it == ref.begin(), it == map.end());
      if (ref_it != ref.begin()) {
        ASSERT_EQ(std::prev(ref_it)->first, it->first);
      }
    } else if (step % 500 == 9) {
      map.clear();
      ref.clear();
    }
    ASSERT_TRUE(map.check_rules()) << "step " << step;
    ASSERT_EQ(std::int32_t(ref.size()), map.get_size());
    auto ref_it = ref.begin();
    for (auto it = map.begin(); it != map.end(); ++it, ++ref_it) {
      ASSERT_EQ(ref_it->first, it->first);
      ASSERT_EQ(ref_it->second, it->second);
    }
  }
}

TEST(MmgrRBTree, CopiesHaveTheSameContentsInTheirOwnCells) {
  CountingMemMgr mgr;
  IntMap src(&mgr);
  for (int i = 0; i < 50; ++i) {
    src.insert(i * 7 % 50, i);
  }
  IntMap copy(src);
  EXPECT_EQ(&mgr, copy.use_mem_mgr());
  EXPECT_EQ(50, copy.get_size());
  EXPECT_TRUE(copy.check_rules());
  EXPECT_NE(&*src.find(3), &*copy.find(3));
  EXPECT_EQ(src.find(3)->second, copy.find(3)->second);
  IntMap other(&mgr);
  other.insert(1000, 1);
  other = src;
  EXPECT_EQ(50, other.get_size());
  EXPECT_TRUE(other.find(1000) == other.end());
  other = IntMap();
  EXPECT_EQ(0, other.get_size());
}

TEST(MmgrRBTree, ARefusedCopyLeavesTheDestinationAsItWas) {
  bool copied = false;
  for (int k = 1; !copied && k < 1000; ++k) {
    CountingMemMgr src_mgr;
    kiv::mem::mmgr::Map<int, Tracked> src(&src_mgr);
    for (int i = 0; i < 40; ++i) {
      src.insert(i, Tracked(i));
    }
    CountingMemMgr dst_mgr;
    {
      kiv::mem::mmgr::Map<int, Tracked> dst(&dst_mgr);
      dst.insert(-1, Tracked(-1));
      const int live = Tracked::live;
      dst_mgr.fail_at = dst_mgr.nbr_calls + k;
      bool failed = false;
      try {
        dst = src;
      } catch (const std::bad_alloc &) {
        failed = true;
      }
      if (failed) {
        EXPECT_EQ(1, dst.get_size());
        EXPECT_EQ(-1, dst.find(-1)->second.val);
        EXPECT_EQ(live, Tracked::live);
      } else {
        copied = true;
        EXPECT_EQ(40, dst.get_size());
      }
      EXPECT_TRUE(dst.check_rules());
    }
    EXPECT_EQ(0, dst_mgr.get_allocated_mem());
  }
  EXPECT_TRUE(copied);
  EXPECT_EQ(0, Tracked::live);
}

TEST(MmgrRBTree, ARefusedCellAnswersEndAndChangesNothing) {
  for (int k = 1; k <= 8; ++k) {
    CountingMemMgr mgr;
    IntMap map(&mgr);
    for (int i = 0; i < 17; ++i) { // zones 1, 1, 2, 3, 4, 6: full
      map.insert(i, i);
    }
    mgr.fail_at = mgr.nbr_calls + k;
    bool found_flag = true;
    bool refused = false;
    for (int i = 17; i < 4000 && !refused; ++i) {
      refused = map.try_find_or_insert({i, i}, found_flag) == map.end();
      if (refused) {
        EXPECT_EQ(i, map.get_size());
        EXPECT_TRUE(map.find(i) == map.end());
      }
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(map.check_rules());
    EXPECT_TRUE(map.try_insert({3, 33}) != map.end()); // present: no cell needed
    EXPECT_EQ(33, map.find(3)->second);
    EXPECT_THROW(map.insert(-1000, 0), std::bad_alloc);
  }
}

TEST(MmgrRBTree, EveryElementIsDestroyed) {
  CountingMemMgr mgr;
  {
    kiv::mem::mmgr::Map<int, Tracked> map(&mgr);
    for (int i = 0; i < 30; ++i) {
      map.insert(i, Tracked(i));
    }
    EXPECT_EQ(30, Tracked::live);
    map.erase(map.find(4));
    EXPECT_EQ(29, Tracked::live);
    map.clear();
    EXPECT_EQ(0, Tracked::live);
    for (int i = 0; i < 10; ++i) {
      map.insert(i, Tracked(i));
    }
  }
  EXPECT_EQ(0, Tracked::live);
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TEST(MmgrSet, HoldsUniqueElementsInOrderBothWays) {
  CountingMemMgr mgr;
  IntSet set;
  set.set_mem_mgr(&mgr);
  for (int v : {5, 1, 9, 5, 3, 1}) {
    set.insert(v);
  }
  EXPECT_EQ(4, set.get_size());
  std::vector<int> fwd;
  for (auto it = set.begin(); it != set.end(); ++it) {
    fwd.push_back(*it);
  }
  EXPECT_EQ((std::vector<int>{1, 3, 5, 9}), fwd);
  std::vector<int> rev;
  for (auto it = set.begin(IntSet::Tree::ItDir_REVERSE); it != set.end(); --it) {
    rev.push_back(*it);
  }
  EXPECT_EQ((std::vector<int>{9, 5, 3, 1}), rev);
  EXPECT_TRUE(set.erase(3));
  EXPECT_FALSE(set.erase(3));
  EXPECT_TRUE(set.check_rules());
}

// ---- SemiDynArrayFast ------------------------------------------------------

using SlotArr = kiv::mem::mmgr::SemiDynArrayFast<int>;

TEST(MmgrSemiDynArrayFast, ReserveAndKeepToTwiceKeepsTheUsedSlots) {
  CountingMemMgr mgr;
  SlotArr arr(&mgr);
  arr.reserve(8);
  std::vector<int> slots;
  for (int i = 0; i < 8; ++i) {
    const int slot = arr.add();
    arr[slot] = 100 + i;
    slots.push_back(slot);
  }
  arr.remove(slots[2]);
  EXPECT_TRUE(arr.is_full() == false);
  arr.add(); // full again
  arr.reserve_and_keep(16);
  EXPECT_EQ(16, arr.get_capacity());
  EXPECT_EQ(8, arr.get_nbr_elt());
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(arr.is_existing(slots[i]));
    if (i != 2) {
      EXPECT_EQ(100 + i, arr[slots[i]]);
    }
  }
  EXPECT_EQ(8, arr.add());
  EXPECT_TRUE(arr.check_invariant());
}

TEST(MmgrSemiDynArrayFast, RemovingEveryElementWhileEnumeratingVisitsEachOnce) {
  CountingMemMgr mgr;
  SlotArr arr(&mgr);
  arr.reserve(10);
  for (int i = 0; i < 10; ++i) {
    arr[arr.add()] = i;
  }
  arr.remove(3);
  arr.remove(7);
  std::multiset<int> seen;
  for (arr.start(); arr.is_rem_elt();) {
    seen.insert(arr[arr.get_index()]);
    bool remove_flag = true;
    arr.remove_or_iterate(remove_flag);
    EXPECT_FALSE(remove_flag);
  }
  EXPECT_EQ((std::multiset<int>{0, 1, 2, 4, 5, 6, 8, 9}), seen);
  EXPECT_EQ(0, arr.get_nbr_elt());
  EXPECT_TRUE(arr.check_invariant());
}

TEST(MmgrSemiDynArrayFast, AddAbortsAnEnumerationAndReserveEmpties) {
  CountingMemMgr mgr;
  SlotArr arr(&mgr);
  arr.reserve(4);
  arr.add();
  arr.add();
  arr.start();
  EXPECT_TRUE(arr.is_rem_elt());
  arr.add();
  EXPECT_FALSE(arr.is_rem_elt());
  arr.reserve(4);
  EXPECT_EQ(0, arr.get_nbr_elt());
  EXPECT_EQ(4, arr.get_capacity());
  arr.start();
  EXPECT_FALSE(arr.has_enum_started());
}

TEST(MmgrSemiDynArrayFast, ANewManagerGetsTheFormerCapacity) {
  CountingMemMgr mgr_a;
  CountingMemMgr mgr_b;
  SlotArr arr;
  EXPECT_FALSE(arr.is_valid());
  arr.set_mem_mgr(&mgr_a);
  arr.reserve(6);
  arr.add();
  arr.set_mem_mgr(&mgr_b);
  EXPECT_EQ(0, mgr_a.get_allocated_mem());
  EXPECT_LT(0, mgr_b.get_allocated_mem());
  EXPECT_EQ(6, arr.get_capacity());
  EXPECT_EQ(0, arr.get_nbr_elt());
  EXPECT_TRUE(arr.check_invariant());
}

TEST(MmgrSemiDynArrayFast, ARefusedReserveAndKeepLeavesAllThreeArrays) {
  for (int k = 1; k <= 3; ++k) {
    CountingMemMgr mgr;
    kiv::mem::mmgr::SemiDynArrayFast<Tracked> arr(&mgr);
    arr.reserve(4);
    for (int i = 0; i < 4; ++i) {
      arr[arr.add()].val = i;
    }
    arr.remove(1);
    mgr.fail_at = mgr.nbr_calls + k;
    EXPECT_THROW(arr.reserve_and_keep(8), std::bad_alloc);
    EXPECT_FALSE(arr.try_reserve_and_keep(8));
    EXPECT_EQ(4, arr.get_capacity());
    EXPECT_EQ(3, arr.get_nbr_elt());
    EXPECT_TRUE(arr.check_invariant());
    EXPECT_FALSE(arr.is_existing(1));
    for (int s : {0, 2, 3}) {
      EXPECT_TRUE(arr.is_existing(s));
      EXPECT_EQ(s, arr[s].val);
    }
    EXPECT_EQ(4, Tracked::live);
    // A plain reserve releases first: it is left empty.
    EXPECT_FALSE(arr.try_reserve(8));
    EXPECT_EQ(0, arr.get_capacity());
    EXPECT_EQ(0, arr.get_nbr_elt());
    EXPECT_TRUE(arr.check_invariant());
  }
  EXPECT_EQ(0, Tracked::live);
}

TEST(MmgrRBTree, ContainerWorkMakesNoHeapCall) {
  CountingMemMgr mgr;
  IntMap map(&mgr);
  IntSet set(&mgr);
  SlotArr arr(&mgr);
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  for (int i = 0; i < 500; ++i) {
    map.insert(i * 13 % 500, i);
    set.insert(i);
  }
  IntMap copy(map);
  for (auto it = map.begin(); it != map.end();) {
    it = map.erase(it);
  }
  set.clear();
  arr.reserve(16);
  for (int i = 0; i < 40; ++i) {
    if (arr.is_full()) {
      arr.reserve_and_keep(arr.get_capacity() * 2);
    }
    arr[arr.add()] = i;
  }
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(500, copy.get_size());
}

} // namespace
