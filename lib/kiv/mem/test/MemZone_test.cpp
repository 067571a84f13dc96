#include "kiv/mem/mmgr/CellPool.h"
#include "kiv/mem/mmgr/MemMgr.h"
#include "kiv/mem/mmgr/MemZone.h"
#include "kiv/mem/mmgr/Vector.h"

#include "test_support/AllocCounter.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <vector>

namespace {

using kiv::mem::mmgr::MemMgr;
using kiv::mem::mmgr::MemZone;

constexpr std::int32_t MIB = 1 << 20;

const char *as_bytes(const void *ptr) { return static_cast<const char *>(ptr); }

// Walks the zone from its first block to its end block, checking that every
// next link is answered by the previous link; returns the blocks walked.
std::vector<const void *> walk(const MemZone &zone) {
  std::vector<const void *> blocks;
  const void *prev_ptr = nullptr;
  const void *blk_ptr = zone.get_first_block();
  while (blk_ptr != nullptr) {
    const MemZone::BlockInfo info = zone.get_block_info(blk_ptr);
    EXPECT_EQ(prev_ptr, info.prev_ptr) << "block " << blocks.size();
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(blk_ptr) % 16);
    blocks.push_back(blk_ptr);
    if (info.next_ptr != nullptr) {
      EXPECT_GT(as_bytes(info.next_ptr), as_bytes(blk_ptr));
    }
    prev_ptr = blk_ptr;
    blk_ptr = info.next_ptr;
  }
  EXPECT_EQ(zone.get_end_block(), blocks.back());
  return blocks;
}

int count_free_blocks(const MemZone &zone) {
  int nbr = 0;
  for (const void *blk_ptr : walk(zone)) {
    nbr += (blk_ptr != zone.get_end_block() && !zone.get_block_info(blk_ptr).used_flag) ? 1 : 0;
  }
  return nbr;
}

TEST(MemZone, AOneMebibyteZoneServesOneByteAtItsFirstBlockAndLeavesOneFreeBlock32BytesLater) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(MIB));
  ASSERT_TRUE(zone.is_valid());
  EXPECT_EQ(MIB, zone.get_total_mem());
  const std::int32_t first_len = zone.get_block_info(zone.get_first_block()).len;
  EXPECT_EQ(as_bytes(zone.get_end_block()) - as_bytes(zone.get_first_block()) - 24, first_len);
  EXPECT_EQ(2u, walk(zone).size());

  void *const ptr = zone.allocate(1);
  EXPECT_EQ(zone.get_first_block(), ptr);
  EXPECT_EQ(1, zone.get_allocated_mem());
  const MemZone::BlockInfo used = zone.get_block_info(ptr);
  EXPECT_TRUE(used.used_flag);
  EXPECT_EQ(1, used.len);
  EXPECT_EQ(as_bytes(ptr) + 32, as_bytes(used.next_ptr));
  const MemZone::BlockInfo rest = zone.get_block_info(used.next_ptr);
  EXPECT_FALSE(rest.used_flag);
  EXPECT_EQ(zone.get_end_block(), rest.next_ptr);
  EXPECT_EQ(first_len - 32, rest.len);
  EXPECT_EQ(3u, walk(zone).size());
}

TEST(MemZone, BlocksAreSixteenByteAlignedAndDoNotOverlap) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(64 * 1024));
  std::vector<std::pair<char *, std::int32_t>> blocks;
  for (std::int32_t len = 1; len <= 100; ++len) {
    char *const ptr = static_cast<char *>(zone.allocate(len));
    ASSERT_NE(nullptr, ptr);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(ptr) % 16);
    std::memset(ptr, len, std::size_t(len));
    blocks.emplace_back(ptr, len);
  }
  for (const auto &[ptr, len] : blocks) {
    for (std::int32_t pos = 0; pos < len; ++pos) {
      ASSERT_EQ(char(len), ptr[pos]);
    }
  }
  walk(zone);
}

TEST(MemZone, FreeingThreeNeighboursMiddleLeftRightLeavesOneFreeBlock) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(MIB));
  void *const left = zone.allocate(40);
  void *const middle = zone.allocate(100);
  void *const right = zone.allocate(7);
  void *const after = zone.allocate(16); // keeps the rest of the zone apart
  const std::int32_t before = zone.get_allocated_mem();

  zone.deallocate(middle);
  EXPECT_EQ(before - 100, zone.get_allocated_mem());
  EXPECT_EQ(2, count_free_blocks(zone)); // middle and the rest of the zone
  zone.deallocate(left);
  EXPECT_EQ(2, count_free_blocks(zone));
  zone.deallocate(right);
  EXPECT_EQ(2, count_free_blocks(zone));

  const MemZone::BlockInfo merged = zone.get_block_info(left);
  EXPECT_FALSE(merged.used_flag);
  EXPECT_EQ(after, merged.next_ptr);
  EXPECT_EQ(as_bytes(after) - as_bytes(left) - 24, merged.len);
  EXPECT_EQ(left, zone.get_block_info(after).prev_ptr);
  EXPECT_EQ(16, zone.get_allocated_mem());
}

TEST(MemZone, FreeingEverythingGivesBackTheFirstBlockAsAfterSetSize) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(MIB));
  const std::int32_t first_len = zone.get_block_info(zone.get_first_block()).len;
  std::mt19937 rnd(26);
  std::vector<void *> live;
  for (int i = 0; i < 500; ++i) {
    void *const ptr = zone.allocate(std::int32_t(1 + rnd() % 300));
    ASSERT_NE(nullptr, ptr);
    live.push_back(ptr);
  }
  std::shuffle(live.begin(), live.end(), rnd);
  for (void *ptr : live) {
    zone.deallocate(ptr);
  }
  EXPECT_EQ(0, zone.get_allocated_mem());
  const MemZone::BlockInfo first = zone.get_block_info(zone.get_first_block());
  EXPECT_EQ(first_len, first.len);
  EXPECT_EQ(zone.get_end_block(), first.next_ptr);
  EXPECT_EQ(2u, walk(zone).size());
}

// The block a first-fit walk over every block picks for len, or null.
const void *first_fit(const MemZone &zone, std::int32_t len) {
  for (const void *blk_ptr = zone.get_first_block(); blk_ptr != zone.get_end_block();
       blk_ptr = zone.get_block_info(blk_ptr).next_ptr) {
    const MemZone::BlockInfo info = zone.get_block_info(blk_ptr);
    if (!info.used_flag && info.len >= len) {
      return blk_ptr;
    }
  }
  return nullptr;
}

// Random allocations and frees against a map of the live blocks: each
// allocation is the first fit, contents survive, blocks never overlap, links
// always agree.
TEST(MemZone, RandomUseKeepsLinksAndContents) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(256 * 1024));
  std::mt19937 rnd(11);
  std::map<char *, std::int32_t> live;
  std::int64_t expected_allocated = 0;
  for (int step = 0; step < 6000; ++step) {
    if (live.empty() || rnd() % 5 < 3) {
      const auto len = std::int32_t(1 + rnd() % 2000);
      const void *const expected_ptr = first_fit(zone, len);
      char *const ptr = static_cast<char *>(zone.allocate(len));
      ASSERT_EQ(expected_ptr, ptr) << "step " << step;
      if (ptr != nullptr) {
        std::memset(ptr, int(reinterpret_cast<std::uintptr_t>(ptr) >> 4), std::size_t(len));
        live[ptr] = len;
        expected_allocated += len;
      }
    } else {
      auto it = live.begin();
      std::advance(it, rnd() % live.size());
      for (std::int32_t pos = 0; pos < it->second; ++pos) {
        ASSERT_EQ(char(reinterpret_cast<std::uintptr_t>(it->first) >> 4), it->first[pos]);
      }
      zone.deallocate(it->first);
      expected_allocated -= it->second;
      live.erase(it);
    }
    ASSERT_EQ(expected_allocated, zone.get_allocated_mem());
    if (step % 100 == 0) {
      walk(zone);
    }
  }
  char *end_of_prev = nullptr;
  for (const auto &[ptr, len] : live) {
    EXPECT_GE(ptr, end_of_prev);
    end_of_prev = ptr + len + 4;
  }
  walk(zone);
}

TEST(MemZone, ARequestLargerThanAnyFreeBlockGivesNone) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(4096));
  void *const ptr = zone.allocate(1000);
  ASSERT_NE(nullptr, ptr);
  const std::int32_t free_len = zone.get_block_info(zone.get_block_info(ptr).next_ptr).len;
  EXPECT_EQ(nullptr, zone.allocate(free_len + 1));
  EXPECT_EQ(1000, zone.get_allocated_mem());
  EXPECT_NE(nullptr, zone.allocate(free_len));
  EXPECT_EQ(nullptr, zone.allocate(1));
  walk(zone);
}

TEST(MemZone, LengthsOfZeroNegativeOrAboveTheZoneGiveNone) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(4096));
  for (std::int32_t len : {0, -1, -4096, 4096, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(nullptr, zone.allocate(len)) << len;
  }
  EXPECT_EQ(0, zone.get_allocated_mem());
  EXPECT_EQ(2u, walk(zone).size());
}

TEST(MemZone, AZoneWhoseFirstAndEndBlocksLieUnder32BytesApartStaysInvalid) {
  for (std::int32_t size : {-8, 0, 1, 24, 40, 51}) {
    MemZone zone;
    EXPECT_EQ(0, zone.set_size(size)) << size;
    EXPECT_FALSE(zone.is_valid()) << size;
    EXPECT_EQ(size, zone.get_total_mem());
    EXPECT_EQ(0, zone.get_allocated_mem());
    EXPECT_EQ(nullptr, zone.allocate(1));
    EXPECT_FALSE(zone.is_block_belonging_to_the_zone(&size));
  }
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(100)); // at least 46 bytes apart whatever the start
  EXPECT_TRUE(zone.is_valid());
  EXPECT_NE(nullptr, zone.allocate(1));
}

TEST(MemZone, ResizingGivesAFreshZone) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(4096));
  ASSERT_NE(nullptr, zone.allocate(100));
  ASSERT_EQ(0, zone.set_size(8192));
  EXPECT_EQ(0, zone.get_allocated_mem());
  EXPECT_EQ(8192, zone.get_total_mem());
  EXPECT_EQ(2u, walk(zone).size());
}

TEST(MemZone, AOneByteOverrunFailsTheGuardCheck) {
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(4096));
  char *const ptr = static_cast<char *>(zone.allocate(10));
  char *const other = static_cast<char *>(zone.allocate(10));
  zone.fill_nomansland(ptr);
  zone.fill_nomansland(other);
  for (int pos = -4; pos < 0; ++pos) {
    EXPECT_EQ(char(0xCC), ptr[pos]);
  }
  EXPECT_TRUE(zone.is_nomansland_ok(ptr));
  std::memset(ptr, 0x55, 10);
  EXPECT_TRUE(zone.is_nomansland_ok(ptr));
  ptr[10] = 0x55;
  EXPECT_FALSE(zone.is_nomansland_ok(ptr));
  other[-1] = 0;
  EXPECT_FALSE(zone.is_nomansland_ok(other));
  EXPECT_FALSE(zone.is_nomansland_ok(ptr + 16)); // not a block
  walk(zone);
}

TEST(MemZone, FreeingWhatIsNotAUsedBlockIsIgnoredAndLogged) {
  kiv::test::LogCapture capture;
  MemZone zone;
  ASSERT_EQ(0, zone.set_size(4096));
  char *const a = static_cast<char *>(zone.allocate(100));
  char *const b = static_cast<char *>(zone.allocate(50));
  zone.deallocate(a);
  const std::int32_t allocated = zone.get_allocated_mem();
  zone.deallocate(a);      // twice
  zone.deallocate(b + 16); // inside a block
  zone.deallocate(b + 1);  // not aligned
  // A fake header inside b's data that claims to be a used block.
  std::memset(b, 0, 50);
  b[32 - 8] = 1;
  zone.deallocate(b + 32);
  EXPECT_EQ(allocated, zone.get_allocated_mem());
  EXPECT_TRUE(capture.contains("MemZone::deallocate(): Not a used block of this zone."));
  zone.deallocate(b);
  EXPECT_EQ(0, zone.get_allocated_mem());
  EXPECT_EQ(2u, walk(zone).size());
}

TEST(MemZoneMgr, TheSecondZoneServesWhenTheFirstCannot) {
  MemMgr mgr;
  ASSERT_EQ(0, mgr.add_memory(1024));
  ASSERT_EQ(0, mgr.add_memory(64 * 1024));
  EXPECT_EQ(1024 + 64 * 1024, mgr.get_total_mem());
  void *const big = mgr.allocate_bytes(2000); // only the second zone is large enough
  ASSERT_NE(nullptr, big);
  void *const small_1 = mgr.allocate_bytes(900);
  void *const small_2 = mgr.allocate_bytes(900); // the first zone is full
  ASSERT_NE(nullptr, small_1);
  ASSERT_NE(nullptr, small_2);
  EXPECT_GT(std::abs(as_bytes(small_2) - as_bytes(small_1)), 1024);
  EXPECT_EQ(3800, mgr.get_allocated_mem());
  mgr.deallocate_bytes(small_1);
  mgr.deallocate_bytes(big);
  EXPECT_EQ(900, mgr.get_allocated_mem());
  mgr.deallocate_bytes(small_2);
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TEST(MemZoneMgr, RefusalsLeaveTheCountsUnchanged) {
  MemMgr mgr(4096);
  void *const ptr = mgr.allocate_bytes(100);
  ASSERT_NE(nullptr, ptr);
  for (std::int32_t len : {0, -1, 4000, 4096, INT32_MAX}) {
    EXPECT_EQ(nullptr, mgr.allocate_bytes(len)) << len;
  }
  EXPECT_EQ(100, mgr.get_allocated_mem());
  int on_stack = 0;
  mgr.deallocate_bytes(&on_stack); // of no zone
  mgr.deallocate_bytes(nullptr);
  mgr.deallocate_bytes(ptr);
  mgr.deallocate_bytes(ptr); // twice
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TEST(MemZoneMgr, ZonesThatCannotBeHadAreRefused) {
  MemMgr mgr;
  EXPECT_EQ(-1, mgr.add_memory(0));
  EXPECT_EQ(-1, mgr.add_memory(-5));
  EXPECT_EQ(0, mgr.add_memory(40)); // kept, never serves
  EXPECT_EQ(nullptr, mgr.allocate_bytes(1));
  EXPECT_EQ(40, mgr.get_total_mem());
  EXPECT_EQ(-1, mgr.add_memory(INT32_MAX)); // the total would pass 32 bits
  EXPECT_THROW(mgr.add_memory_throw(0), std::bad_alloc);
  EXPECT_THROW(MemMgr(-1), std::bad_alloc);
}

TEST(MemZoneMgr, AfterStartUpAllocatingAndFreeingMakeNoHeapCall) {
  MemMgr mgr(MIB);
  ASSERT_EQ(0, mgr.add_memory(64 * 1024));
  std::vector<void *> live(100, nullptr);
  std::mt19937 rnd(5);
  kiv::test::AllocCounter counter;
  for (int step = 0; step < 10000; ++step) {
    void *&slot = live[rnd() % live.size()];
    mgr.deallocate_bytes(slot);
    slot = mgr.allocate_bytes(std::int32_t(16 + rnd() % 241));
    ASSERT_NE(nullptr, slot);
  }
  for (void *&slot : live) {
    mgr.deallocate_bytes(slot);
  }
  EXPECT_EQ(0, counter.stop());
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

// The landed users of the interface, on zones.
TEST(MemZoneMgr, VectorRunsOnAMemMgr) {
  MemMgr mgr(MIB);
  {
    kiv::mem::mmgr::Vector<std::int32_t> vec(&mgr);
    for (std::int32_t i = 0; i < 5000; ++i) {
      vec.push_back(i * 7);
    }
    for (std::int32_t i = 0; i < 5000; ++i) {
      ASSERT_EQ(i * 7, vec[i]);
    }
    EXPECT_GE(mgr.get_allocated_mem(), 5000 * 4);
    vec.kill();
    EXPECT_EQ(0, mgr.get_allocated_mem());
    EXPECT_THROW(vec.reserve(MIB), std::bad_alloc);
    EXPECT_EQ(0, vec.get_size());
  }
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

struct Cell {
  void connect(Cell *cell_ptr) { child = cell_ptr; }
  Cell *get_child() const { return child; }
  char data[200] = {};
  Cell *child = nullptr;
};

TEST(MemZoneMgr, CellPoolRunsOnAMemMgr) {
  MemMgr mgr(64 * 1024);
  {
    kiv::mem::mmgr::CellPool<Cell> pool(&mgr);
    std::vector<Cell *> cells;
    for (int i = 0; i < 40; ++i) {
      cells.push_back(pool.buy_new_cell());
      ASSERT_NE(nullptr, cells.back());
      EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(cells.back()) % alignof(Cell));
    }
    pool.free_cell(cells[3]);
    EXPECT_EQ(cells[3], pool.use_free_cell());
    EXPECT_GT(mgr.get_allocated_mem(), 40 * std::int32_t(sizeof(Cell)) - 1);
    EXPECT_THROW(pool.reserve(1000), std::bad_alloc); // more than the zone holds
  }
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

} // namespace
