#include "kiv/txt/Err.h"
#include "kiv/txt/uri/CodecPercent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kiv::txt::uri::CodecPercent;
constexpr int k_keep = 3; // unreserved and general delimiters stay plain

TEST(UriCodecPercent, EncodeStrKeepsMaskedClassesPlain) {
  struct Case {
    std::string in;
    int mask;
    std::string out;
  };
  const Case cases[] = {
      {"a b&c/d", 3, "a%20b%26c/d"},
      {"a b&c/d", 7, "a%20b&c/d"},
      {"a b&c/d", 1, "a%20b%26c%2Fd"},
      {"a b&c/d", 0, "%61%20%62%26%63%2F%64"},
      {std::string("x\0y", 3), 1, "x%00y"},
      {"\xC3\xA9", 7, "%C3%A9"},
      {"", 3, ""},
  };
  for (const auto &c : cases) {
    std::string out = "old";
    EXPECT_EQ(CodecPercent::encode_str(out, c.in, c.mask), 0);
    EXPECT_EQ(out, c.out) << c.in << " mask " << c.mask;
  }
}

TEST(UriCodecPercent, EncodeStrWithoutMaskEncodesEveryByte) {
  std::string out = "old";
  EXPECT_EQ(CodecPercent::encode_str(out, "a b&c/d"), 0);
  EXPECT_EQ(out, "%61%20%62%26%63%2F%64");
}

TEST(UriCodecPercent, DecodeStrGivesBytesOrStopsAtFirstBadSequence) {
  struct Case {
    std::string in;
    int result;
    std::string out;
  };
  const Case cases[] = {
      {"%41%2f", 0, "A/"},
      {"%41%2F", 0, "A/"},
      {"a%20b%26c/d", 0, "a b&c/d"},
      {"", 0, ""},
      {"%4", kiv::txt::Err_URI_BAD_ESCAPE, ""},
      {"%G1", kiv::txt::Err_URI_BAD_ESCAPE, ""},
      {"%", kiv::txt::Err_URI_BAD_ESCAPE, ""},
      {"ab%4", kiv::txt::Err_URI_BAD_ESCAPE, "ab"},
      {"ab%1G%41", kiv::txt::Err_URI_BAD_ESCAPE, "ab"},
      {" ", kiv::txt::Err_URI_NOT_ALLOWED, ""},
      {"ab cd", kiv::txt::Err_URI_NOT_ALLOWED, "ab"},
      {"a\xC3\xA9", kiv::txt::Err_URI_NOT_ALLOWED, "a"},
  };
  for (const auto &c : cases) {
    std::string out = "old";
    EXPECT_EQ(CodecPercent::decode_str(out, c.in), c.result) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(UriCodecPercent, DecodeStrStopsAtTheEndOfAViewWithoutATerminator) {
  // "%4" followed by "1" outside the view: the escape is incomplete.
  const char text[] = "%41";
  std::string out;
  EXPECT_EQ(CodecPercent::decode_str(out, std::string_view(text, 2)), kiv::txt::Err_URI_BAD_ESCAPE);
  EXPECT_EQ(CodecPercent::check_str(std::string_view(text, 2)), kiv::txt::Err_URI_BAD_ESCAPE);
  EXPECT_EQ(CodecPercent::check_str(std::string_view(text, 3)), 0);
}

TEST(UriCodecPercent, CheckCharGivesTheSequenceLength) {
  struct Case {
    const char *in;
    int result;
    int len;
  };
  const Case cases[] = {
      {"%4a", 0, 3},
      {"%4Ax", 0, 3},
      {"a", 0, 1},
      {"/x", 0, 1},
      {"%4", kiv::txt::Err_URI_BAD_ESCAPE, 0},
      {"%", kiv::txt::Err_URI_BAD_ESCAPE, 0},
      {"%x1", kiv::txt::Err_URI_BAD_ESCAPE, 0},
      {" ", kiv::txt::Err_URI_NOT_ALLOWED, 0},
      {"", kiv::txt::Err_URI_NOT_ALLOWED, 0},
  };
  for (const auto &c : cases) {
    int len = -5;
    EXPECT_EQ(CodecPercent::check_char(c.in, len), c.result) << c.in;
    EXPECT_EQ(len, c.len) << c.in;
  }
}

TEST(UriCodecPercent, CheckStrReturnsTheFirstError) {
  EXPECT_EQ(CodecPercent::check_str("a%20b/c?d=e"), 0);
  EXPECT_EQ(CodecPercent::check_str("a b%4"), kiv::txt::Err_URI_NOT_ALLOWED);
  EXPECT_EQ(CodecPercent::check_str("a%4 b"), kiv::txt::Err_URI_BAD_ESCAPE);
}

TEST(UriCodecPercent, DecodeCharLeavesOutputAloneOnError) {
  char c = 'z';
  int len = 0;
  EXPECT_EQ(CodecPercent::decode_char(c, "%7e", len), 0);
  EXPECT_EQ(c, '~');
  EXPECT_EQ(len, 3);
  EXPECT_EQ(CodecPercent::decode_char(c, "%ff"), 0);
  EXPECT_EQ(c, '\xFF');
  c = 'z';
  EXPECT_EQ(CodecPercent::decode_char(c, "%g0", len), kiv::txt::Err_URI_BAD_ESCAPE);
  EXPECT_EQ(c, 'z');
  EXPECT_EQ(CodecPercent::decode_char(c, "\x80"), kiv::txt::Err_URI_NOT_ALLOWED);
  EXPECT_EQ(c, 'z');
}

TEST(UriCodecPercent, EncodeCharWritesNothingWithoutRoomForThree) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  int cap = 2;
  EXPECT_EQ(CodecPercent::encode_char(buf, ' ', cap), 0);
  EXPECT_EQ(cap, 0);
  EXPECT_EQ(std::string(buf, 4), "xxxx");

  cap = 3;
  EXPECT_EQ(CodecPercent::encode_char(buf, '\xAB', cap), 0);
  EXPECT_EQ(cap, 3);
  EXPECT_EQ(std::string(buf, 4), "%ABx");
}

TEST(UriCodecPercent, EncodeCharFormsAgree) {
  char buf[4];
  EXPECT_EQ(CodecPercent::encode_char(buf, '/'), 0);
  EXPECT_STREQ(buf, "%2F");
  std::string s = "old";
  EXPECT_EQ(CodecPercent::encode_char(s, 'a'), 0);
  EXPECT_EQ(s, "%61");
}

TEST(UriCodecPercent, EncodeCharExceptNeedsRoomForAPlainByte) {
  struct Case {
    char c;
    int cap;
    int result;
    int len;
    std::string written;
  };
  const Case cases[] = {
      {'a', 1, 0, 1, "a"},
      {'a', 0, kiv::txt::Err_URI_NO_ROOM, 0, ""},
      {'a', -1, kiv::txt::Err_URI_NO_ROOM, 0, ""},
      {'&', 3, 0, 3, "%26"},
      {'&', 2, 0, 0, ""},
      {' ', 0, 0, 0, ""},
  };
  for (const auto &c : cases) {
    char buf[4] = {'x', 'x', 'x', 'x'};
    int len = c.cap;
    EXPECT_EQ(CodecPercent::encode_char_except(buf, c.c, len, k_keep), c.result) << c.c << " cap " << c.cap;
    EXPECT_EQ(len, c.len) << c.c << " cap " << c.cap;
    EXPECT_EQ(std::string(buf, c.written.size()), c.written);
    EXPECT_EQ(buf[c.written.size()], 'x');
  }
}

TEST(UriCodecPercent, EncodeCharExceptFormsAgree) {
  char buf[4];
  EXPECT_EQ(CodecPercent::encode_char_except(buf, 'a', k_keep), 0);
  EXPECT_STREQ(buf, "a");
  EXPECT_EQ(CodecPercent::encode_char_except(buf, '=', k_keep), 0);
  EXPECT_STREQ(buf, "%3D");
  std::string s = "old";
  EXPECT_EQ(CodecPercent::encode_char_except(s, '/', k_keep), 0);
  EXPECT_EQ(s, "/");
  EXPECT_EQ(CodecPercent::encode_char_except(s, '%', 7), 0);
  EXPECT_EQ(s, "%25");
}

TEST(UriCodecPercent, EncodedTextDecodesBackToEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(static_cast<char>(b));
  }
  for (const int mask : {0, 1, 3, 7}) {
    std::string enc;
    std::string dec;
    ASSERT_EQ(CodecPercent::encode_str(enc, all, mask), 0);
    EXPECT_EQ(CodecPercent::check_str(enc), 0);
    ASSERT_EQ(CodecPercent::decode_str(dec, enc), 0);
    EXPECT_EQ(dec, all) << "mask " << mask;
  }
}

} // namespace
