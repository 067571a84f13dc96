#include "kiv/txt/utf8/Codec8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kiv/odbg/Debugger.h"
#include "kiv/txt/Err.h"
#include "test_support/LogCapture.h"

namespace {

using kiv::txt::utf8::Codec8;

std::string hex(const std::string &bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) {
      out += ' ';
    }
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(Codec8, ByteClasses) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const auto u = static_cast<unsigned char>(b);
    EXPECT_EQ(Codec8::is_valid_utf8_byte(u), b <= 0xBF || (b >= 0xC2 && b <= 0xF4));
    EXPECT_EQ(Codec8::is_valid_utf8_lead_byte(u), b < 0x80 || (b >= 0xC2 && b <= 0xF4));
    EXPECT_EQ(Codec8::is_valid_utf8_follow_byte(u), b >= 0x80 && b <= 0xBF);
    EXPECT_EQ(Codec8::is_char_single_byte(u), b < 0x80);
  }
}

struct EncodeCase {
  long cp;
  const char *bytes;
};

TEST(Codec8, EncodesAndDecodesEveryLength) {
  const EncodeCase cases[] = {
      {0x0000, "00"},          {0x0041, "41"},          {0x007F, "7F"},          {0x0080, "C2 80"},
      {0x00E9, "C3 A9"},       {0x07FF, "DF BF"},       {0x0800, "E0 A0 80"},    {0x20AC, "E2 82 AC"},
      {0xD800, "ED A0 80"},    {0xFFFF, "EF BF BF"},    {0x10000, "F0 90 80 80"}, {0x1F600, "F0 9F 98 80"},
      {0x10FFFF, "F4 8F BF BF"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    char buf[5] = {1, 1, 1, 1, 1};
    int len = 0;
    ASSERT_EQ(Codec8::encode_char(buf, c.cp, len), 0);
    const std::string bytes(buf, static_cast<std::size_t>(len));
    EXPECT_EQ(hex(bytes), c.bytes);

    int seq_len = 0;
    EXPECT_EQ(Codec8::get_char_seq_len_ucs(seq_len, c.cp), 0);
    EXPECT_EQ(seq_len, len);

    std::string s;
    ASSERT_EQ(Codec8::encode_char(s, c.cp), 0);
    EXPECT_EQ(s, bytes);

    char zbuf[5];
    ASSERT_EQ(Codec8::encode_char(zbuf, c.cp), 0);
    EXPECT_EQ(zbuf[len], '\0');

    long cp = -1;
    int dlen = 0;
    const std::string text = bytes + "x";
    ASSERT_EQ(Codec8::decode_char(cp, text.c_str(), dlen), 0);
    EXPECT_EQ(cp, c.cp);
    EXPECT_EQ(dlen, len);
  }
}

TEST(Codec8, EuroSignIsE282AC) {
  char buf[5];
  int len = 0;
  ASSERT_EQ(Codec8::encode_char(buf, 0x20AC, len), 0);
  EXPECT_EQ(std::string(buf, 3), "\xE2\x82\xAC");
  EXPECT_EQ(len, 3);
  long cp = 0;
  ASSERT_EQ(Codec8::decode_char(cp, "\xE2\x82\xAC", len), 0);
  EXPECT_EQ(cp, 0x20AC);
  EXPECT_EQ(len, 3);
}

TEST(Codec8, OutOfRangeCodePointsAreRejectedAndLogged) {
  struct Case {
    long cp;
    const char *log;
  };
  const Case cases[] = {
      {0x110000, "get_char_seq_len_ucs(): character out of range (0x110000)"},
      {0x7FFFFFFF, "get_char_seq_len_ucs(): character out of range (0x7FFFFFFF)"},
      {-1, "get_char_seq_len_ucs(): character out of range (negative 0xFFFFFFFF)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    kiv::test::LogCapture cap;
    int len = 7;
    EXPECT_EQ(Codec8::get_char_seq_len_ucs(len, c.cp), kiv::txt::Err_CHAR_OUT_OF_RANGE);
    EXPECT_EQ(len, 0);
    char buf[5] = {'q', 'q', 'q', 'q', 'q'};
    EXPECT_EQ(Codec8::encode_char(buf, c.cp, len), -3497);
    EXPECT_EQ(Codec8::encode_char(buf, c.cp), -3497);
    EXPECT_EQ(buf[0], '\0'); // the terminated form leaves an empty text
    std::string s = "keep";
    EXPECT_EQ(Codec8::encode_char(s, c.cp), -3497);
    EXPECT_EQ(s, "keep");
    EXPECT_TRUE(cap.contains(c.log));
    ASSERT_FALSE(cap.lines().empty());
    EXPECT_EQ(cap.lines()[0].level, kiv::odbg::Debugger::Level_ERROR);
  }
}

TEST(Codec8, SequenceLengthFromLeadByte) {
  struct Case {
    int lead;
    int ret;
    int len;
  };
  const Case cases[] = {
      {0x00, 0, 1},  {0x7F, 0, 1},  {0x80, -3496, 1}, {0xBF, -3496, 1}, {0xC0, -3496, 1}, {0xC1, -3496, 1},
      {0xC2, 0, 2},  {0xDF, 0, 2},  {0xE0, 0, 3},     {0xEF, 0, 3},     {0xF0, 0, 4},     {0xF4, 0, 4},
      {0xF5, -3496, 1}, {0xFF, -3496, 1},
  };
  kiv::test::LogCapture cap;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.lead);
    int len = 0;
    EXPECT_EQ(Codec8::get_char_seq_len_utf(len, static_cast<unsigned char>(c.lead)), c.ret);
    EXPECT_EQ(len, c.len);
  }
  EXPECT_TRUE(cap.contains("Codec8::get_char_seq_len_utf(): Invalid lead byte (0xC0)."));
}

struct DecodeErrorCase {
  const char *text;
  int ret;
  const char *log;
};

TEST(Codec8, MalformedSequencesGiveTheirCodes) {
  const DecodeErrorCase cases[] = {
      {"\xC0\x80", -3496, nullptr},
      {"\xF5\x80\x80\x80", -3496, nullptr},
      {"\x80", -3496, nullptr},
      {"\xE2\x28\xA1", -3493, "decode_char(): Byte index 1 of the 3-byte UTF-8 sequence is invalid (0x28)."},
      {"\xE2\x82\x28", -3493, "decode_char(): Byte index 2 of the 3-byte UTF-8 sequence is invalid (0x28)."},
      {"\xF0\x9F\x98\xC0", -3493, "decode_char(): Byte index 3 of the 4-byte UTF-8 sequence is invalid (0xC0)."},
      {"\xC3", -3493, "decode_char(): Byte index 1 of the 2-byte UTF-8 sequence is invalid (0x0)."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.text));
    kiv::test::LogCapture cap;
    long cp = 99;
    int len = 0;
    EXPECT_EQ(Codec8::decode_char(cp, c.text, len), c.ret);
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(Codec8::check_char_valid(c.text), c.ret);
    if (c.log != nullptr) {
      EXPECT_TRUE(cap.contains(c.log));
    }
    EXPECT_FALSE(cap.lines().empty());
  }
}

TEST(Codec8, LaxFormsDecodeWithoutError) {
  struct Case {
    const char *text;
    long cp;
  };
  const Case cases[] = {
      {"\xE0\x80\x80", 0x0000},   // over-long
      {"\xF0\x80\x80\x80", 0x0000},
      {"\xED\xA0\x80", 0xD800},   // encoded surrogate
      {"\xF4\x90\x80\x80", 0x110000}, // above the range
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(hex(c.text));
    long cp = -1;
    EXPECT_EQ(Codec8::decode_char(cp, c.text), 0);
    EXPECT_EQ(cp, c.cp);
  }
}

TEST(Codec8, TruncatedSequenceStopsAtTheTerminatingZero) {
  // The bytes after the zero would complete the sequence; they must not be read.
  for (const char *text : {"\xE2\0\x82\xAC", "\xE2\x82\0\xAC", "\xF0\0\x9F\x98\x80", "\xF0\x9F\x98\0\x80"}) {
    kiv::test::LogCapture cap;
    long cp = 0;
    int len = 0;
    EXPECT_EQ(Codec8::decode_char(cp, text, len), -3493);
    EXPECT_EQ(Codec8::check_string_valid(text), -3493);
  }
  // Exactly sized heap buffers, so the sanitizer sees any read past the zero.
  for (const std::string bytes : {"\xE2", "\xE2\x82", "\xF4\x8F\xBF", "a\xC3"}) {
    kiv::test::LogCapture cap;
    std::unique_ptr<char[]> buf(new char[bytes.size() + 1]);
    std::memcpy(buf.get(), bytes.c_str(), bytes.size() + 1);
    EXPECT_EQ(Codec8::check_string_valid(buf.get()), -3493);
    EXPECT_EQ(Codec8::check_string_valid(bytes), -3493);
  }
}

TEST(Codec8, StringValidity) {
  kiv::test::LogCapture cap;
  EXPECT_EQ(Codec8::check_string_valid(""), 0);
  EXPECT_EQ(Codec8::check_string_valid("plain"), 0);
  EXPECT_EQ(Codec8::check_string_valid("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"), 0);
  EXPECT_EQ(Codec8::check_string_valid("ok\xC0"), -3496);
  EXPECT_EQ(Codec8::check_string_valid("ok\xE2\x28\xA1 \xC0"), -3493); // the first error counts
  EXPECT_EQ(Codec8::check_string_valid(std::string("a\0b", 3)), 0);
  EXPECT_EQ(Codec8::check_string_valid(std::string("a\0\xFF", 3)), -3496);
  EXPECT_EQ(Codec8::check_char_valid("\xC3\xA9"), 0);
  EXPECT_TRUE(cap.contains("Byte index 1 of the 3-byte UTF-8 sequence is invalid (0x28)."));
}

} // namespace
