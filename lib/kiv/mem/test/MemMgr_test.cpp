#include "kiv/mem/mmgr/CellPool.h"
#include "kiv/mem/mmgr/MemMgr.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"
#include "kiv/mem/mmgr/Vector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using kiv::mem::mmgr::MemMgrInterface;

// Where a test manager takes its blocks: the system heap, or the zones of a
// MemMgr (the real source on the audio path).
struct HeapBacking {
  void *allocate(std::int32_t nbr_bytes) { return std::malloc(nbr_bytes > 0 ? nbr_bytes : 1); }
  void deallocate(void *ptr) { std::free(ptr); }
};

struct ZoneBacking {
  kiv::mem::mmgr::MemMgr zones{4 << 20};
  void *allocate(std::int32_t nbr_bytes) { return zones.allocate_bytes(nbr_bytes > 0 ? nbr_bytes : 1); }
  void deallocate(void *ptr) { zones.deallocate_bytes(ptr); }
};

// A manager that records every block and can refuse requests.
template <class Backing>
class TestMemMgrT : public MemMgrInterface {
public:
  std::vector<std::int32_t> requests; // every size asked for, in order
  int refuse_after = -1;              // refuse from this request on (-1: never)

protected:
  void *do_allocate_bytes(std::int32_t nbr_bytes) override {
    requests.push_back(nbr_bytes);
    if (refuse_after >= 0 && int(requests.size()) > refuse_after) {
      return nullptr;
    }
    void *const ptr = _backing.allocate(nbr_bytes);
    EXPECT_NE(nullptr, ptr);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(ptr) % alignof(std::max_align_t));
    _blocks[ptr] = nbr_bytes;
    _allocated += nbr_bytes;
    _total += nbr_bytes;
    return ptr;
  }

  void do_deallocate_bytes(void *ptr) override {
    auto it = _blocks.find(ptr);
    ASSERT_NE(_blocks.end(), it) << "block not from this manager";
    _allocated -= it->second;
    _blocks.erase(it);
    _backing.deallocate(ptr);
  }

  std::int32_t do_get_total_mem() const override { return _total; }
  std::int32_t do_get_allocated_mem() const override { return _allocated; }

private:
  Backing _backing;
  std::map<void *, std::int32_t> _blocks;
  std::int32_t _allocated = 0;
  std::int32_t _total = 0;
};

using TestMemMgr = TestMemMgrT<HeapBacking>;

// The vector and pool tests run once on each backing.
template <class Backing>
class MmgrOn : public ::testing::Test {
public:
  using Mgr = TestMemMgrT<Backing>;
};

struct BackingName {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, HeapBacking> ? "Heap" : "MemMgr";
  }
};

using Backings = ::testing::Types<HeapBacking, ZoneBacking>;

template <class Backing>
class MmgrVector : public MmgrOn<Backing> {};
TYPED_TEST_SUITE(MmgrVector, Backings, BackingName);

template <class Backing>
class MmgrCellPool : public MmgrOn<Backing> {};
TYPED_TEST_SUITE(MmgrCellPool, Backings, BackingName);

using IntVector = kiv::mem::mmgr::Vector<std::int32_t>;

TEST(MemMgrInterface, PublicCallsReachTheManager) {
  TestMemMgr mgr;
  MemMgrInterface &itf = mgr;
  void *const ptr = itf.allocate_bytes(40);
  ASSERT_NE(nullptr, ptr);
  EXPECT_EQ(40, itf.get_allocated_mem());
  itf.deallocate_bytes(ptr);
  EXPECT_EQ(0, itf.get_allocated_mem());
  EXPECT_EQ(40, itf.get_total_mem());
}

TYPED_TEST(MmgrVector, GrowsByHalfPlusOne) {
  typename TestFixture::Mgr mgr;
  IntVector vec(&mgr);
  EXPECT_TRUE(vec.is_valid());
  for (int i = 0; i < 16; ++i) {
    vec.push_back(i * 3);
  }
  // n + (n + 1) / 2 elements when n do not fit: 1 -> 2, 3 -> 5, 6 -> 9, 10 -> 15, 16 -> 24.
  EXPECT_EQ((std::vector<std::int32_t>{2 * 4, 5 * 4, 9 * 4, 15 * 4, 24 * 4}), mgr.requests);
  EXPECT_EQ(16, vec.get_size());
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(i * 3, vec[i]);
  }
  EXPECT_EQ(45, vec.back());
  vec.use_back() = 7;
  EXPECT_EQ(7, static_cast<const IntVector &>(vec)[15]);
  EXPECT_EQ(24 * 4, mgr.get_allocated_mem());
}

TYPED_TEST(MmgrVector, ReserveTakesExactlyWhatIsAsked) {
  typename TestFixture::Mgr mgr;
  IntVector vec(&mgr);
  vec.reserve(10);
  vec.reserve(4);
  EXPECT_EQ((std::vector<std::int32_t>{10 * 4}), mgr.requests);
  for (int i = 0; i < 10; ++i) {
    vec.push_back(i);
  }
  EXPECT_EQ(1u, mgr.requests.size());
}

TYPED_TEST(MmgrVector, ClearKeepsTheMemoryAndKillReturnsIt) {
  typename TestFixture::Mgr mgr;
  {
    kiv::mem::mmgr::Vector<std::string> vec(&mgr);
    vec.push_back("a");
    vec.push_back(std::string(100, 'b'));
    vec.clear();
    EXPECT_EQ(0, vec.get_size());
    EXPECT_GT(mgr.get_allocated_mem(), 0);
    vec.push_back("c");
    EXPECT_EQ("c", vec.back());
    vec.kill();
    EXPECT_EQ(0, vec.get_size());
    EXPECT_EQ(0, mgr.get_allocated_mem());
    vec.push_back("d");
  }
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TYPED_TEST(MmgrVector, PushingItsOwnElementWhileGrowing) {
  typename TestFixture::Mgr mgr;
  kiv::mem::mmgr::Vector<std::string> vec(&mgr);
  vec.push_back(std::string(50, 'x'));
  vec.push_back(vec[0]); // 1 -> 2 fits
  vec.push_back(vec[0]); // 2 -> 3 grows: the source lies in the old block
  ASSERT_EQ(3, vec.get_size());
  EXPECT_EQ(std::string(50, 'x'), vec[2]);
}

TYPED_TEST(MmgrVector, RefusedMemoryRaisesOutOfMemoryAndKeepsTheElements) {
  typename TestFixture::Mgr mgr;
  IntVector vec(&mgr);
  vec.push_back(1);
  vec.push_back(2);
  mgr.refuse_after = 1;
  EXPECT_THROW(vec.push_back(3), std::bad_alloc);
  EXPECT_EQ(2, vec.get_size());
  EXPECT_EQ(2, vec.back());
  EXPECT_THROW(vec.reserve(100), std::bad_alloc);

  IntVector without_mgr(nullptr);
  EXPECT_FALSE(without_mgr.is_valid());
  EXPECT_THROW(without_mgr.push_back(1), std::bad_alloc);
}

TYPED_TEST(MmgrVector, SizesBeyondTheByteCountRaiseOutOfMemory) {
  typename TestFixture::Mgr mgr;
  IntVector vec(&mgr);
  EXPECT_THROW(vec.reserve(INT32_MAX / 2), std::bad_alloc);
  EXPECT_TRUE(mgr.requests.empty());
}

// Copies throw once the countdown reaches zero.
struct Fragile {
  static int copies_left;
  std::string txt;
  explicit Fragile(std::string t) : txt(std::move(t)) {}
  Fragile(const Fragile &other) : txt(other.txt) {
    if (copies_left-- == 0) {
      throw std::runtime_error("copy");
    }
  }
};
int Fragile::copies_left = -1;

TYPED_TEST(MmgrVector, ACopyThrowingWhileGrowingReturnsTheNewBlock) {
  typename TestFixture::Mgr mgr;
  kiv::mem::mmgr::Vector<Fragile> vec(&mgr);
  Fragile::copies_left = -1;
  vec.push_back(Fragile("a"));
  vec.push_back(Fragile("b"));
  const std::int32_t before = mgr.get_allocated_mem();
  Fragile::copies_left = 2; // the new element and "a" copy, "b" throws
  EXPECT_THROW(vec.push_back(Fragile("c")), std::runtime_error);
  Fragile::copies_left = -1;
  EXPECT_EQ(before, mgr.get_allocated_mem());
  ASSERT_EQ(2, vec.get_size());
  EXPECT_EQ("a", vec[0].txt);
  EXPECT_EQ("b", vec[1].txt);
}

// A cell that carries its own free-list link, like the GUI kit's cells.
struct Cell {
  static int live;
  Cell() { ++live; }
  ~Cell() { --live; }
  void connect(Cell *cell_ptr) { child = cell_ptr; }
  Cell *get_child() const { return child; }

  char data[1024] = {};
  Cell *child = nullptr;
  Cell *other = nullptr;
};
int Cell::live = 0;

template <class Mgr>
std::vector<std::int32_t> zone_sizes(const Mgr &mgr) {
  std::vector<std::int32_t> sizes;
  for (std::int32_t req : mgr.requests) {
    if (req % std::int32_t(sizeof(Cell)) == 0 && req >= std::int32_t(sizeof(Cell))) {
      sizes.push_back(req / std::int32_t(sizeof(Cell)));
    }
  }
  return sizes;
}

TYPED_TEST(MmgrCellPool, ZonesGrowByHalfTheCapacity) {
  typename TestFixture::Mgr mgr;
  {
    kiv::mem::mmgr::CellPool<Cell> pool(&mgr);
    EXPECT_TRUE(pool.is_valid());
    EXPECT_FALSE(pool.has_free_cell());
    for (int i = 0; i < 40; ++i) {
      ASSERT_NE(nullptr, pool.buy_new_cell());
    }
    EXPECT_EQ((std::vector<std::int32_t>{1, 1, 2, 3, 4, 6, 9, 14}), zone_sizes(mgr));
    EXPECT_EQ(40, Cell::live);
  }
  EXPECT_EQ(0, Cell::live);
  EXPECT_EQ(0, mgr.get_allocated_mem());
}

TYPED_TEST(MmgrCellPool, FreedCellsComeBackLastFreedFirst) {
  typename TestFixture::Mgr mgr;
  kiv::mem::mmgr::CellPool<Cell> pool(&mgr);
  Cell *const a = pool.buy_new_cell();
  Cell *const b = pool.buy_new_cell();
  pool.free_cell(a);
  pool.free_cell(b);
  ASSERT_TRUE(pool.has_free_cell());
  EXPECT_EQ(b, pool.use_free_cell());
  EXPECT_EQ(a, pool.use_free_cell());
  EXPECT_FALSE(pool.has_free_cell());
  EXPECT_EQ(2, Cell::live);
}

TYPED_TEST(MmgrCellPool, ReserveAddsOneZoneForTheDifference) {
  typename TestFixture::Mgr mgr;
  kiv::mem::mmgr::CellPool<Cell> pool(&mgr);
  pool.reserve(10);
  pool.reserve(5);
  EXPECT_EQ((std::vector<std::int32_t>{10}), zone_sizes(mgr));
  for (int i = 0; i < 10; ++i) {
    pool.buy_new_cell();
  }
  EXPECT_EQ((std::vector<std::int32_t>{10}), zone_sizes(mgr));
  pool.reserve(12);
  EXPECT_EQ((std::vector<std::int32_t>{10, 2}), zone_sizes(mgr));
  pool.buy_new_cell();
  pool.buy_new_cell();
  pool.buy_new_cell(); // capacity 12: 12 / 2 + 1 more
  EXPECT_EQ((std::vector<std::int32_t>{10, 2, 7}), zone_sizes(mgr));
}

TYPED_TEST(MmgrCellPool, RefusedZoneRaisesOutOfMemory) {
  typename TestFixture::Mgr mgr;
  kiv::mem::mmgr::CellPool<Cell> pool(&mgr);
  mgr.refuse_after = 0;
  EXPECT_THROW(pool.buy_new_cell(), std::bad_alloc);
  mgr.refuse_after = -1;
  EXPECT_NE(nullptr, pool.buy_new_cell());
}

} // namespace
