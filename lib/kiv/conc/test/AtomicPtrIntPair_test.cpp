#include "kiv/conc/AtomicPtrIntPair.h"
#include "kiv/conc/LockFreeLink.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using kiv::conc::AtomicPtrIntPair;

struct alignas(8) Node {
  int val = 0;
};

TEST(AtomicPtrIntPair, StartsNullWithTagZero) {
  AtomicPtrIntPair<Node> pair;
  EXPECT_EQ(nullptr, pair.get_ptr());
  EXPECT_EQ(0, pair.get_val());
}

TEST(AtomicPtrIntPair, CompareExchangeNeedsPointerAndTag) {
  Node a;
  Node b;
  AtomicPtrIntPair<Node> pair;
  pair.set(&a, 5);
  EXPECT_EQ(&a, pair.get_ptr());
  EXPECT_EQ(5, pair.get_val());

  EXPECT_FALSE(pair.cas2(&b, 6, &b, 5)); // wrong pointer
  EXPECT_FALSE(pair.cas2(&b, 6, &a, 4)); // wrong tag
  EXPECT_EQ(&a, pair.get_ptr());
  EXPECT_EQ(5, pair.get_val());
  EXPECT_TRUE(pair.cas2(&b, 6, &a, 5));
  EXPECT_EQ(&b, pair.get_ptr());
  EXPECT_EQ(6, pair.get_val());
}

TEST(AtomicPtrIntPair, SamePointerBackWithANewerTagFailsAnOldCompareExchange) {
  Node a;
  Node b;
  AtomicPtrIntPair<Node> pair;
  pair.set(&a, 0);
  const auto seen = pair.get_combi();
  ASSERT_TRUE(pair.cas2(&b, seen._val + 1, &a, seen._val));
  ASSERT_TRUE(pair.cas2(&a, seen._val + 2, &b, seen._val + 1));
  EXPECT_FALSE(pair.cas2(nullptr, seen._val + 1, seen._ptr, seen._val));
  EXPECT_EQ(&a, pair.get_ptr());
}

TEST(AtomicPtrIntPair, CasCombiReturnsThePairFound) {
  Node a;
  Node b;
  using Pair = AtomicPtrIntPair<Node>;
  Pair pair;
  pair.set(&a, 3);
  const Pair::Combi found = Pair::cas_combi(pair, Pair::Combi{&b, 4}, Pair::Combi{&a, 2});
  EXPECT_EQ(&a, found._ptr);
  EXPECT_EQ(3, found._val);
  EXPECT_EQ(&a, pair.get_ptr());
  const Pair::Combi found2 = Pair::cas_combi(pair, Pair::Combi{&b, 4}, Pair::Combi{&a, 3});
  EXPECT_TRUE((found2 == Pair::Combi{&a, 3}));
  EXPECT_EQ(&b, pair.get_ptr());
  EXPECT_EQ(4, pair.get_val());
}

TEST(AtomicPtrIntPair, TagWrapsAroundAndKeepsThePointer) {
  Node a;
  Node b;
  const std::int32_t max_tag = std::int32_t(kiv::conc::PtrTagCodec<Node>::tag_mask());
  EXPECT_GE(max_tag, (1 << 19) - 1); // 16 bits and the three alignment bits
  AtomicPtrIntPair<Node> pair;
  pair.set(&a, max_tag);
  EXPECT_EQ(max_tag, pair.get_val());
  EXPECT_TRUE(pair.cas2(&b, max_tag + 1, &a, max_tag));
  EXPECT_EQ(&b, pair.get_ptr());
  EXPECT_EQ(0, pair.get_val());
}

TEST(LockFreeLink, EveryChangeAdvancesTheTag) {
  Node a;
  Node b;
  kiv::conc::LockFreeLink<Node> link;
  EXPECT_EQ(nullptr, link.read_ptr());
  link = &a;
  const auto seen = link.read_combi();
  EXPECT_EQ(&a, seen._ptr);

  // Out and back: the pointer is the same, a compare-exchange on the old
  // reading fails.
  EXPECT_EQ(&a, link.swap(nullptr));
  link = &a;
  EXPECT_FALSE(link.cas_combi(&b, seen));
  EXPECT_EQ(&a, link.read_ptr());
  EXPECT_TRUE(link.cas_combi(&b, link.read_combi()));
  EXPECT_EQ(&b, link.read_ptr());

  // The plain compare-exchange compares the pointer only.
  EXPECT_EQ(&b, link.cas(&a, nullptr));
  EXPECT_EQ(&b, link.cas(&a, &b));
  EXPECT_TRUE(link == &a);
}

} // namespace
