#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"
#include "kiv/util/RiffChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using kiv::util::RiffChunk;
using Bytes = std::vector<std::uint8_t>;

const std::uint8_t k_fmt[4] = {'f', 'm', 't', ' '};
const std::uint8_t k_data[4] = {'d', 'a', 't', 'a'};

TEST(RiffChunk, HeaderIsWrittenAsTheIdThenTheSizeBigEndian) {
  RiffChunk chunk;
  chunk.set_id(k_data);
  chunk.set_size(10);
  Bytes out;
  kiv::util::BinaryStreamOutput stream(out);
  chunk.write(stream);
  EXPECT_EQ(out, (Bytes{'d', 'a', 't', 'a', 0, 0, 0, 10}));

  // The header laid over memory holds the same bytes.
  std::uint8_t raw[8];
  std::memcpy(raw, &chunk, sizeof(raw));
  EXPECT_EQ(Bytes(raw, raw + 8), out);
  chunk.set_size(0x01020304);
  std::memcpy(raw, &chunk, sizeof(raw));
  EXPECT_EQ(Bytes(raw + 4, raw + 8), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(static_cast<std::int32_t>(chunk._size), 0x01020304);
}

TEST(RiffChunk, ComparesItsIdByteForByte) {
  RiffChunk chunk;
  chunk.set_id(k_fmt);
  EXPECT_TRUE(chunk.compare_id(k_fmt));
  EXPECT_FALSE(chunk.compare_id(k_data));
  const std::uint8_t last_differs[4] = {'f', 'm', 't', 'x'};
  EXPECT_FALSE(chunk.compare_id(last_differs));
}

TEST(RiffChunk, ReadsWhatItWritesAndStopsAtTheFirstMissingByte) {
  const Bytes full = {'L', 'I', 'S', 'T', 0x00, 0x01, 0x00, 0x02};
  RiffChunk chunk;
  kiv::util::BinaryStreamInput in(full);
  EXPECT_EQ(chunk.read(in), 0);
  EXPECT_TRUE(chunk.compare_id(full.data()));
  EXPECT_EQ(static_cast<std::int32_t>(chunk._size), 0x10002);

  for (std::size_t len = 0; len < full.size(); ++len) {
    const Bytes part(full.begin(), full.begin() + static_cast<long>(len));
    kiv::util::BinaryStreamInput short_in(part);
    RiffChunk c;
    c.set_id(k_fmt);
    c.set_size(77);
    EXPECT_EQ(c.read(short_in), kiv::util::Err_EOS) << len;
    EXPECT_EQ(static_cast<std::int32_t>(c._size), 77) << len;
    if (len < 4) {
      EXPECT_TRUE(c.compare_id(k_fmt)) << len;
    } else {
      EXPECT_TRUE(c.compare_id(full.data())) << len;
    }
  }
}

TEST(RiffChunk, DataAndNestedChunkFollowTheHeader) {
  alignas(8) std::uint8_t mem[32] = {};
  auto *outer = reinterpret_cast<RiffChunk *>(mem);
  EXPECT_EQ(outer->get_data(), mem + 8);
  EXPECT_EQ(reinterpret_cast<std::uint8_t *>(outer->get_nested_chunk()), mem + 8);
  const RiffChunk *c_outer = outer;
  EXPECT_EQ(c_outer->get_data(), mem + 8);
  EXPECT_EQ(reinterpret_cast<const std::uint8_t *>(c_outer->get_nested_chunk()), mem + 8);
}

TEST(RiffChunk, JumpsToTheNextHeaderWithTheSizeRoundedUpToTheAlignment) {
  struct Case {
    std::int32_t size;
    int align;
    std::size_t area;
    int expected_ret;
    std::size_t expected_offset;
  };
  const Case cases[] = {
      {3, 1, 64, 0, 11},
      {3, 2, 64, 0, 12},
      {3, 4, 64, 0, 12},
      {4, 4, 64, 0, 12},
      {5, 4, 64, 0, 16},
      {0, 1, 64, 0, 8},
      {3, 0, 64, 0, 11}, // no alignment
      {8, 1, 25, 0, 16},  // the next header ends before the end
      {8, 1, 24, kiv::util::Err_OUT_OF_VALID_AREA, 0}, // it would end right at the end
      {8, 1, 20, kiv::util::Err_OUT_OF_VALID_AREA, 0},
      {60, 1, 64, kiv::util::Err_OUT_OF_VALID_AREA, 0},
      {0x7FFFFFFF, 1, 64, kiv::util::Err_OUT_OF_VALID_AREA, 0}, // would wrap a 32-bit address space
      {-8, 1, 64, kiv::util::Err_OUT_OF_VALID_AREA, 0},          // a negative size is huge, not a step back
      {-1, 4, 64, kiv::util::Err_OUT_OF_VALID_AREA, 0},
  };
  alignas(8) std::uint8_t mem[64] = {};
  auto *chunk = reinterpret_cast<RiffChunk *>(mem);
  for (const Case &c : cases) {
    chunk->set_id(k_data);
    chunk->set_size(c.size);
    RiffChunk *next = chunk;
    EXPECT_EQ(chunk->jump_to_next(next, c.align, mem + c.area), c.expected_ret) << c.size << "/" << c.align;
    const RiffChunk *c_next = chunk;
    const RiffChunk *c_chunk = chunk;
    EXPECT_EQ(c_chunk->jump_to_next(c_next, c.align, static_cast<const void *>(mem + c.area)), c.expected_ret);
    if (c.expected_ret == 0) {
      EXPECT_EQ(reinterpret_cast<std::uint8_t *>(next), mem + c.expected_offset) << c.size << "/" << c.align;
      EXPECT_EQ(reinterpret_cast<const std::uint8_t *>(c_next), mem + c.expected_offset);
    } else {
      EXPECT_EQ(next, chunk);
      EXPECT_EQ(c_next, chunk);
    }
  }
  RiffChunk *next = nullptr;
  EXPECT_EQ(chunk->jump_to_next(next, 1, mem), kiv::util::Err_OUT_OF_VALID_AREA); // end at the header itself
  EXPECT_EQ(next, nullptr);
}

TEST(RiffChunk, WalksTheChunksOfAnArea) {
  Bytes area;
  kiv::util::BinaryStreamOutput out(area);
  const std::int32_t sizes[] = {5, 0, 12, 1};
  for (std::int32_t size : sizes) {
    RiffChunk h;
    h.set_id(k_fmt);
    h.set_size(size);
    h.write(out);
    for (std::int32_t i = 0; i < (size + 1) / 2 * 2; ++i) {
      out.write(static_cast<std::uint8_t>(0xEE));
    }
  }
  area.push_back(0); // the last header must end before the end
  std::vector<std::int32_t> seen;
  const auto *chunk = reinterpret_cast<const RiffChunk *>(area.data());
  for (;;) {
    seen.push_back(chunk->_size);
    if (chunk->jump_to_next(chunk, 2, area.data() + area.size()) != 0) {
      break;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{5, 0, 12, 1}));
}

} // namespace
