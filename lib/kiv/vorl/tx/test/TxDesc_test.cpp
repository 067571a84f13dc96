#include "kiv/vorl/tx/TxDesc.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/tx/TxIdGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kiv::vorl {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes write_desc(const TxDesc &desc) {
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  desc.write(out);
  return bytes;
}

TEST(TxDesc, StartsWithoutIdAndPiece) {
  const TxDesc desc;
  EXPECT_EQ(desc.get_tx_id(), 0);
  EXPECT_EQ(desc.get_sub_id(), 0u);
  EXPECT_FALSE(desc.is_public());
}

TEST(TxDesc, SessionPiecesCountThenPromotionMakesItPublic) {
  TxDesc desc;
  desc.begin_public(5);
  EXPECT_EQ(desc.get_sub_id(), 0u);
  desc.increment_local();
  desc.increment_local();
  EXPECT_EQ(desc.get_sub_id(), 2u);
  EXPECT_FALSE(desc.is_public());
  desc.promote_public();
  EXPECT_TRUE(desc.is_public());
  EXPECT_EQ(desc.get_tx_id(), 5);
  EXPECT_EQ(desc.get_sub_id(), 0xFFFFFFFFu);
  EXPECT_EQ(write_desc(desc), (Bytes{0, 0, 0, 0, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF}));

  desc.inverse_direction();
  EXPECT_EQ(desc.get_tx_id(), -5);
  desc.inverse_direction();
  EXPECT_EQ(desc.get_tx_id(), 5);

  // A new session restarts the piece count; ending it keeps the count.
  desc.begin_public(6);
  desc.increment_local();
  desc.end_public();
  EXPECT_EQ(desc.get_tx_id(), 0);
  EXPECT_EQ(desc.get_sub_id(), 1u);
}

TEST(TxDesc, CopiesCarryBothFields) {
  TxDesc desc;
  desc.begin_public(-77);
  desc.increment_local();
  TxDesc copy(desc);
  EXPECT_EQ(copy.get_tx_id(), -77);
  EXPECT_EQ(copy.get_sub_id(), 1u);
  TxDesc assigned;
  assigned = desc;
  EXPECT_EQ(assigned.get_tx_id(), -77);
  EXPECT_EQ(assigned.get_sub_id(), 1u);
}

TEST(TxDesc, WriteThenReadGivesTheSameDescriptor) {
  struct Case {
    std::int64_t tx_id;
    int increments;
    bool promote;
  };
  const Case cases[] = {
      {0, 0, false},
      {SeedGenerator::get(3, 1) + 9, 3, false},
      {-SeedGenerator::get(4094, 7), 0, true},
      {INT64_MIN + 1, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tx_id);
    TxDesc desc;
    desc.begin_public(c.tx_id);
    for (int i = 0; i < c.increments; ++i) {
      desc.increment_local();
    }
    if (c.promote) {
      desc.promote_public();
    }
    const Bytes bytes = write_desc(desc);
    ASSERT_EQ(bytes.size(), TxDesc::WIRE_SIZE);
    kiv::util::BinaryStreamInput in(bytes);
    TxDesc read_back;
    EXPECT_EQ(read_back.read(in), 0);
    EXPECT_EQ(read_back.get_tx_id(), desc.get_tx_id());
    EXPECT_EQ(read_back.get_sub_id(), desc.get_sub_id());
    EXPECT_TRUE(in.empty());
  }
}

TEST(TxDesc, ReadOfAShortStreamFailsAndKeepsTheDescriptor) {
  const Bytes full{0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 4};
  for (std::size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE(len);
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
    kiv::util::BinaryStreamInput in(cut);
    TxDesc desc;
    desc.begin_public(3);
    desc.increment_local();
    EXPECT_EQ(desc.read(in), kiv::util::Err_EOS);
    EXPECT_EQ(desc.get_tx_id(), 3);
    EXPECT_EQ(desc.get_sub_id(), 1u);
  }
}

TEST(TxDesc, UserAndThreadComeFromTheIdInEitherDirection) {
  TxDesc desc;
  desc.begin_public(SeedGenerator::get(3, 1) + 12);
  EXPECT_TRUE(desc.is_same_user(3));
  EXPECT_TRUE(desc.is_same_thread(1));
  EXPECT_FALSE(desc.is_same_user(1));
  EXPECT_FALSE(desc.is_same_thread(0));
  desc.inverse_direction();
  EXPECT_TRUE(desc.is_same_user(3));
  EXPECT_TRUE(desc.is_same_thread(1));
}

TEST(TxIdGenerator, HandsOutFromTheSeedAndTakesTheLastOneBack) {
  const std::int64_t seed = SeedGenerator::get(1, 0);
  TxIdGenerator gen(1, 0);
  EXPECT_EQ(gen.get(), seed);
  EXPECT_EQ(gen.get(), seed + 1);
  gen.give_back();
  EXPECT_EQ(gen.get(), seed + 1);
  EXPECT_EQ(gen.get(), seed + 2);
}

TEST(TxIdGenerator, UsersAndThreadsNeverShareIds) {
  TxIdGenerator a(1, 0);
  TxIdGenerator b(2, 0);
  TxIdGenerator c(1, 1);
  const std::int64_t ida = a.get();
  const std::int64_t idb = b.get();
  const std::int64_t idc = c.get();
  EXPECT_NE(ida, idb);
  EXPECT_NE(ida, idc);
  EXPECT_EQ(SeedGenerator::to_user_id(idb), 2);
  EXPECT_EQ(SeedGenerator::to_thread_id(idc), 1);
}

} // namespace
} // namespace kiv::vorl
