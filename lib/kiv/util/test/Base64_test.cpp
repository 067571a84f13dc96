#include "kiv/util/Base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kiv::util::Base64;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string &s) {
  return Bytes(s.begin(), s.end());
}

Bytes counting(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    b[i] = static_cast<std::uint8_t>(i * 7 + 1);
  }
  return b;
}

const char *const k_bad_char = "kiv::util::Base64::decode_char(): Invalid character in base64 source.";
const char *const k_bad_pad = "kiv::util::Base64::decode(): Source is not padded correctly: 0 bits pad on last digit.";

std::string raised_by(const std::string &in, Bytes &out) {
  try {
    Base64::decode(out, in);
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "";
}

TEST(Base64, EncodesGroupsAndPadsTheLastOne) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"abcd", "YWJjZA=="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFB\xFF\xBF", 3), "+/+/"},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto &c : cases) {
    std::string out;
    Base64::encode(out, bytes_of(c.in), 0, "\r\n");
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(Base64, EncodeAppendsToTheOutput) {
  std::string out = "data:";
  const std::string in = "ab";
  Base64::encode(out, reinterpret_cast<const std::uint8_t *>(in.data()), in.size(), 0, "");
  EXPECT_EQ(out, "data:YWI=");
}

TEST(Base64, LineEndsFollowFullLinesButNeverTheLastCharacter) {
  struct Case {
    std::size_t bytes;
    int line_len;
    std::vector<std::size_t> lines; // characters per line
  };
  const Case cases[] = {
      {57, 76, {76}},
      {60, 76, {76, 4}},
      {114, 76, {76, 76}},
      {115, 76, {76, 76, 4}},
      {3, 1, {1, 1, 1, 1}},
      {1, 3, {3, 1}}, // padding counts as characters
      {120, 0, {160}},
      {120, -5, {160}},
  };
  for (const auto &c : cases) {
    std::string out;
    Base64::encode(out, counting(c.bytes), c.line_len, "\r\n");
    std::string plain;
    Base64::encode(plain, counting(c.bytes), 0, "\r\n");
    std::string expected;
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      if (i > 0) {
        expected += "\r\n";
      }
      expected += plain.substr(at, c.lines[i]);
      at += c.lines[i];
    }
    EXPECT_EQ(at, plain.size());
    EXPECT_EQ(out, expected) << c.bytes << " bytes, line length " << c.line_len;
  }
}

TEST(Base64, DecodesAndSkipsBlanksAndPadding) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"YWJj", "abc"},
      {"YW Jj", "abc"},
      {"Y\tW\r\nJ j\n", "abc"},
      {"YWI=", "ab"},
      {"YWI", "ab"},
      {"YQ==", "a"},
      {"YQ", "a"},
      {"Y=Q=", "a"},
      {"YWJjZ", "abc"}, // a lone last character is ignored
      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xFB\xFF\xBF"},
  };
  for (const auto &c : cases) {
    Bytes out;
    Base64::decode(out, c.in);
    EXPECT_EQ(out, bytes_of(c.out)) << c.in;
  }
}

TEST(Base64, DecodeAppendsToTheVector) {
  Bytes out = {1, 2};
  Base64::decode(out, "YWI=");
  EXPECT_EQ(out, (Bytes{1, 2, 'a', 'b'}));
}

TEST(Base64, DecodeRaisesForBadCharactersAndBadPadding) {
  struct Case {
    std::string in;
    const char *error;
    std::string kept;
  };
  const Case cases[] = {
      {"Y*==", k_bad_char, ""},
      {"YWJj-", k_bad_char, "abc"},
      {"YWJj\xC3\xA9", k_bad_char, "abc"},
      {std::string("YW\0J", 4), k_bad_char, ""},
      {"YR==", k_bad_pad, ""},
      {"YWJjYWJ=", k_bad_pad, "abc"},
      {"YWJjYR", k_bad_pad, "abc"},
  };
  for (const auto &c : cases) {
    Bytes out;
    EXPECT_EQ(raised_by(c.in, out), c.error) << c.in;
    EXPECT_EQ(out, bytes_of(c.kept)) << c.in;
  }
}

TEST(Base64, DigitsMapBothWays) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(Base64::encode_digit(v), alphabet[static_cast<std::size_t>(v)]);
    EXPECT_EQ(Base64::decode_char(alphabet[static_cast<std::size_t>(v)]), v);
  }
  EXPECT_THROW(Base64::decode_char('='), std::runtime_error);
  EXPECT_THROW(Base64::decode_char(' '), std::runtime_error);
}

// Without line ends the encoder takes a shorter road: it must give what the
// lined road gives when its lines never fill.
TEST(Base64, WithoutLineEndsTheOutputIsTheOneOfLinesThatNeverFill) {
  for (std::size_t n = 0; n < 100; ++n) {
    std::string lined = "x";
    Base64::encode(lined, counting(n), 1000, "\r\n");
    for (const int line_len : {0, -1}) {
      std::string plain = "x";
      Base64::encode(plain, counting(n), line_len, "\r\n");
      EXPECT_EQ(plain, lined) << n << " bytes, line length " << line_len;
    }
  }
}

TEST(Base64, EveryLengthRoundTrips) {
  for (std::size_t n = 0; n < 200; ++n) {
    std::string text;
    Base64::encode(text, counting(n), 76, "\r\n");
    Bytes back;
    Base64::decode(back, text);
    EXPECT_EQ(back, counting(n)) << n;
  }
}

} // namespace
