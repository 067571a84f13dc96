#include "kiv/gesk/ParamChunk.h"
#include "kiv/gesk/ParamSerializer.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/smev/Err.h"
#include "kiv/util/Err.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using kiv::gesk::ParamChunk;
using kiv::gesk::ParamSerializer;
using kiv::gesk::ParamValList;
using StateNode = kiv::smev::Plugin::StateNode;
using Bytes = std::vector<std::uint8_t>;

void put32(Bytes &b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) {
    b.push_back(std::uint8_t(v >> s));
  }
}

void put_dbl(Bytes &b, double d) {
  std::uint64_t v = 0;
  std::memcpy(&v, &d, 8);
  put32(b, std::uint32_t(v >> 32));
  put32(b, std::uint32_t(v));
}

void put_id(Bytes &b, const char *id) {
  b.insert(b.end(), id, id + 4);
}

Bytes expected_two_values() {
  Bytes b;
  put_id(b, "vers");
  put32(b, 4);
  put32(b, 1);
  put_id(b, "port");
  put32(b, 36);
  put32(b, 0);
  put32(b, 0);
  put32(b, 2);
  put32(b, 0);
  put_dbl(b, 0.5);
  put32(b, 1);
  put_dbl(b, 1.0);
  return b;
}

struct Fixture {
  ParamValList list;
  ParamSerializer ser;

  Fixture() {
    list.add_param(0, 0.5);
    list.add_param(1, 1.0);
    list.use_param(0).set_range(0, 1);
    list.use_param(1).set_range(0, 1);
    ser.add_port(list, kiv::smev::ParamScope_GLOBAL, 0);
  }
};

TEST(ParamChunk, SavesOnePortAsNodeKeyAndContent) {
  Fixture f;
  alignas(16) std::uint8_t block[256];
  StateNode other{};
  StateNode *head = &other;
  ASSERT_EQ(0, f.ser.save_to_chunk(head, block, sizeof(block)));
  ASSERT_EQ(reinterpret_cast<StateNode *>(block), head);
  EXPECT_EQ(10, head->key_size);
  EXPECT_EQ(block + 48, head->key_ptr);
  EXPECT_EQ(0, std::memcmp(block + 48, "parameters", 10));
  EXPECT_EQ(block + 64, head->data_ptr);
  EXPECT_EQ(&other, head->next_ptr);
  EXPECT_EQ(0, head->flags);
  const Bytes expected = expected_two_values();
  ASSERT_EQ(56, head->data_size);
  EXPECT_EQ(expected, Bytes(block + 64, block + 120));

  std::vector<std::uint8_t> key;
  std::vector<std::uint8_t> content{9, 9};
  kiv::gesk::ParamChunk chunk;
  chunk.set_param_provider(f.ser);
  ASSERT_EQ(0, chunk.save_chunk_key(key, content));
  EXPECT_EQ(Bytes({'p', 'a', 'r', 'a', 'm', 'e', 't', 'e', 'r', 's'}), key);
  EXPECT_EQ(expected, content);
}

TEST(ParamChunk, WithoutPortsTheContentIsTheVersion) {
  ParamSerializer ser;
  alignas(16) std::uint8_t block[128];
  StateNode *head = nullptr;
  ASSERT_EQ(0, ser.save_to_chunk(head, block, sizeof(block)));
  ASSERT_EQ(12, head->data_size);
  EXPECT_EQ(Bytes({'v', 'e', 'r', 's', 0, 0, 0, 4, 0, 0, 0, 1}), Bytes(block + 64, block + 76));
  EXPECT_EQ(nullptr, head->next_ptr);
}

TEST(ParamChunk, SmallBlocksAreRefusedAndTheHeadRestored) {
  Fixture f;
  alignas(16) std::uint8_t block[128];
  StateNode other{};
  for (const std::int64_t size : {std::int64_t(0), std::int64_t(57), std::int64_t(73), std::int64_t(74), std::int64_t(100)}) {
    kiv::test::LogCapture cap;
    StateNode *head = &other;
    EXPECT_EQ(kiv::smev::Err_NO_ROOM, f.ser.save_to_chunk(head, block, size)) << size;
    EXPECT_EQ(&other, head) << size;
  }
  StateNode *head = &other;
  EXPECT_EQ(kiv::smev::Err_NO_ROOM, f.ser.save_to_chunk(head, nullptr, 1024));
  EXPECT_EQ(0, f.ser.save_to_chunk(head, block, 120));
}

TEST(ParamChunk, ReadingRestoresValues) {
  Fixture f;
  alignas(16) std::uint8_t block[256];
  StateNode before{};
  const char other_key[] = "other";
  before.key_ptr = other_key;
  before.key_size = 5;
  StateNode *head = &before;
  ASSERT_EQ(0, f.ser.save_to_chunk(head, block, sizeof(block)));

  ParamValList fresh;
  fresh.add_param(0, 0);
  fresh.add_param(1, 0);
  fresh.use_param(0).set_range(0, 1);
  fresh.use_param(1).set_range(0, 1);
  ParamSerializer ser2;
  ser2.add_port(fresh, kiv::smev::ParamScope_GLOBAL, 0);
  // The node is found behind another one.
  StateNode front{};
  front.key_ptr = other_key;
  front.key_size = 5;
  front.next_ptr = head;
  kiv::test::LogCapture cap;
  EXPECT_EQ(0, ser2.read_from_chunk(&front, true));
  EXPECT_EQ(0.5, fresh.use_param(0).get_val());
  EXPECT_EQ(1.0, fresh.use_param(1).get_val());
  EXPECT_TRUE(cap.lines().empty());
}

TEST(ParamChunk, RefusedValuesCostOneLineEach) {
  Bytes b;
  put_id(b, "vers");
  put32(b, 4);
  put32(b, 1);
  // Global port: index 0 in range, index 1 out of range, index 5 absent.
  put_id(b, "port");
  put32(b, 12 + 3 * 12);
  put32(b, 0);
  put32(b, 0);
  put32(b, 3);
  put32(b, 0);
  put_dbl(b, 0.25);
  put32(b, 1);
  put_dbl(b, 7.0);
  put32(b, 5);
  put_dbl(b, 0.5);
  // A port nobody holds.
  put_id(b, "port");
  put32(b, 24);
  put32(b, 2);
  put32(b, 3);
  put32(b, 1);
  put32(b, 0);
  put_dbl(b, 0.5);
  Fixture f;
  kiv::test::LogCapture cap;
  ParamChunk chunk;
  chunk.set_param_provider(f.ser);
  EXPECT_EQ(0, chunk.read_chunk_key(b.data(), b.size()));
  EXPECT_EQ(0.25, f.list.use_param(0).get_val());
  EXPECT_EQ(1.0, f.list.use_param(1).get_val());
  EXPECT_EQ(3u, cap.lines().size());
  EXPECT_TRUE(cap.contains("read_chunk_key(): "));
}

TEST(ParamChunk, MissingNodeAndBadNodes) {
  Fixture f;
  const char other_key[] = "parameterz";
  StateNode node{};
  node.key_ptr = other_key;
  node.key_size = 10;
  EXPECT_EQ(kiv::smev::Err_NOT_FOUND, f.ser.read_from_chunk(&node, true));
  EXPECT_EQ(0, f.ser.read_from_chunk(&node, false));
  EXPECT_EQ(kiv::smev::Err_NOT_FOUND, f.ser.read_from_chunk(nullptr, true));
  EXPECT_EQ(0, f.ser.read_from_chunk(nullptr, false));
  EXPECT_EQ(0.5, f.list.use_param(0).get_val());

  StateNode no_key{};
  EXPECT_EQ(kiv::smev::Err_DATA_CORRUPTED, f.ser.read_from_chunk(&no_key, false));
  StateNode neg_key{};
  neg_key.key_ptr = other_key;
  neg_key.key_size = -1;
  EXPECT_EQ(kiv::smev::Err_DATA_CORRUPTED, f.ser.read_from_chunk(&neg_key, false));

  const char key[] = "parameters";
  const std::uint8_t data[4] = {};
  StateNode no_data{};
  no_data.key_ptr = key;
  no_data.key_size = 10;
  EXPECT_EQ(kiv::smev::Err_DATA_CORRUPTED, f.ser.read_from_chunk(&no_data, false));
  no_data.data_ptr = data;
  no_data.data_size = 0;
  EXPECT_EQ(kiv::smev::Err_DATA_CORRUPTED, f.ser.read_from_chunk(&no_data, false));

  // A list whose links loop back is given up.
  StateNode loop{};
  loop.key_ptr = other_key;
  loop.key_size = 10;
  loop.next_ptr = &loop;
  EXPECT_EQ(kiv::smev::Err_DATA_CORRUPTED, f.ser.read_from_chunk(&loop, false));
}

TEST(ParamChunk, ContentStartingWithAPortIsBadFormat) {
  Bytes b;
  put_id(b, "port");
  put32(b, 12);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  Fixture f;
  ParamChunk chunk;
  chunk.set_param_provider(f.ser);
  EXPECT_EQ(kiv::smev::Err_BAD_FORMAT, chunk.read_chunk_key(b.data(), b.size()));
}

TEST(ParamChunk, HostileContentsAreReadSafely) {
  const Bytes good = expected_two_values();
  // Every cut length, in a buffer of exactly that size.
  for (std::size_t len = 0; len <= good.size(); ++len) {
    Fixture f;
    ParamChunk chunk;
    chunk.set_param_provider(f.ser);
    std::unique_ptr<std::uint8_t[]> buf(new std::uint8_t[len == 0 ? 1 : len]);
    std::memcpy(buf.get(), good.data(), len);
    kiv::test::LogCapture cap;
    const int ret = chunk.read_chunk_key(buf.get(), len);
    // Fewer than 8 bytes after the version chunk are no further chunk.
    if (len == good.size() || (len >= 12 && len < 20)) {
      EXPECT_EQ(0, ret) << len;
    } else {
      EXPECT_NE(0, ret) << len;
    }
  }
  // Lying sizes and counts.
  struct Patch {
    std::size_t pos;
    std::uint32_t val;
    int ret;
  };
  const Patch patch_arr[] = {
      {4, 0xFFFFFFF0u, kiv::util::Err_EOS},          // version chunk past the end
      {4, 0, 0},                                     // version chunk shorter than its value
      {16, 0xFFFFFFF8u, kiv::util::Err_EOS},         // port chunk wraps the position
      {16, 8, kiv::smev::Err_DATA_CORRUPTED},        // port chunk too short for its head
      {28, 3, kiv::smev::Err_DATA_CORRUPTED},        // one pair more than the chunk holds
      {28, 0x80000000u, kiv::smev::Err_DATA_CORRUPTED}, // negative count
      {28, 0x7FFFFFFFu, kiv::smev::Err_DATA_CORRUPTED},
      {12, 0x706F7273u, 0},                          // another chunk ends the list
  };
  for (const Patch &p : patch_arr) {
    Bytes b = good;
    for (int k = 0; k < 4; ++k) {
      b[p.pos + std::size_t(k)] = std::uint8_t(p.val >> (24 - 8 * k));
    }
    Fixture f;
    ParamChunk chunk;
    chunk.set_param_provider(f.ser);
    kiv::test::LogCapture cap;
    EXPECT_EQ(p.ret, chunk.read_chunk_key(b.data(), b.size())) << p.pos << " " << p.val;
  }
}

} // namespace
