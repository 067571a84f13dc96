#include "kiv/math/Tiger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kiv::math::Tiger;

std::string hex(const std::uint8_t (&hash)[Tiger::KEY_SIZE]) {
  std::string txt;
  char buf[3];
  for (const std::uint8_t b : hash) {
    std::snprintf(buf, sizeof(buf), "%02X", b);
    txt += buf;
  }
  return txt;
}

std::string digest_whole(const std::string &msg) {
  Tiger tiger;
  tiger.process_block(msg.data(), static_cast<std::int64_t>(msg.size()));
  std::uint8_t hash[Tiger::KEY_SIZE];
  tiger.get_hash(hash);
  return hex(hash);
}

std::string digest_bytewise(const std::string &msg) {
  Tiger tiger;
  for (const char c : msg) {
    tiger.process_block(&c, 1);
  }
  std::uint8_t hash[Tiger::KEY_SIZE];
  tiger.get_hash(hash);
  return hex(hash);
}

std::string digest_buffer(const std::string &msg) {
  std::uint8_t hash[Tiger::KEY_SIZE];
  Tiger::process_file(msg.data(), static_cast<std::int64_t>(msg.size()), hash);
  return hex(hash);
}

struct Vector {
  std::string msg;
  const char *digest;
};

// The digests published with the algorithm (first version, 0x01 padding).
const std::vector<Vector> &published() {
  static const std::vector<Vector> vectors = {
      {"", "3293AC630C13F0245F92BBB1766E16167A4E58492DDE73F3"},
      {"abc", "2AAB1484E8C158F2BFB8C5FF41B57A525129131C957B5F93"},
      {"Tiger", "DD00230799F5009FEC6DEBC838BB6A27DF2B9D6F110C7937"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-",
       "F71C8583902AFB879EDFE610F82C0D4786A3A534504486B5"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ=abcdefghijklmnopqrstuvwxyz+0123456789",
       "48CEEB6308B87D46E95D656112CDF18D97915F9765658957"},
      {"Tiger - A Fast New Hash Function, by Ross Anderson and Eli Biham",
       "8A866829040A410C729AD23F5ADA711603B3CDD357E4C15E"},
      // 56 bytes: the length no longer fits the first final block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "0F7BF9A19B9C58F2B7610DF7E84F0AC3A71C631E7B53F78E"},
  };
  return vectors;
}

TEST(Tiger, PublishedVectorsMatchInOneCallByteByByteAndWithoutObject) {
  for (const Vector &v : published()) {
    SCOPED_TRACE(v.msg);
    EXPECT_EQ(digest_whole(v.msg), v.digest);
    EXPECT_EQ(digest_bytewise(v.msg), v.digest);
    EXPECT_EQ(digest_buffer(v.msg), v.digest);
  }
}

TEST(Tiger, LengthsAroundTheFinalBlocksAgreeAcrossTheThreeWays) {
  std::string msg;
  for (int len = 0; len <= 200; ++len) {
    SCOPED_TRACE(len);
    const std::string a = digest_whole(msg);
    EXPECT_EQ(digest_bytewise(msg), a);
    EXPECT_EQ(digest_buffer(msg), a);
    msg.push_back(static_cast<char>(len * 7 + 1));
  }
  EXPECT_NE(digest_whole(std::string(55, 'a')), digest_whole(std::string(56, 'a')));
}

TEST(Tiger, GetHashTwiceGivesTheSameAndClearStartsAgain) {
  Tiger tiger;
  tiger.process_block("abc", 3);
  std::uint8_t first[Tiger::KEY_SIZE];
  std::uint8_t second[Tiger::KEY_SIZE];
  tiger.get_hash(first);
  tiger.process_block("late", 4); // dropped: the message has ended
  tiger.get_hash(second);
  EXPECT_EQ(hex(first), "2AAB1484E8C158F2BFB8C5FF41B57A525129131C957B5F93");
  EXPECT_EQ(hex(second), hex(first));
  tiger.clear_buffers();
  tiger.process_block("Tiger", 5);
  tiger.process_block("x", 0);
  tiger.process_block("x", -3);
  tiger.get_hash(second);
  EXPECT_EQ(hex(second), "DD00230799F5009FEC6DEBC838BB6A27DF2B9D6F110C7937");
}

} // namespace
