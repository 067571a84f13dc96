#include "kiv/sys/Guid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace {

using kiv::sys::Guid;

Guid counting_guid() {
  Guid::GuidArray bytes{};
  for (int i = 0; i < Guid::NUM_BYTES; ++i) {
    bytes[i] = static_cast<std::uint8_t>(0x10 * i + 0x0A - i % 3);
  }
  return Guid(bytes);
}

TEST(Guid, DefaultIsAllZerosAndPrintsAsZeros) {
  const Guid g;
  for (std::uint8_t b : g.use_bytes()) {
    EXPECT_EQ(b, 0);
  }
  EXPECT_EQ(g.to_string(false, false), std::string(32, '0'));
  EXPECT_EQ(g.to_string(true, true), "00000000-0000-0000-0000-000000000000");
}

TEST(Guid, PrintsEachByteAsTwoDigitsInEitherCaseWithOrWithoutHyphens) {
  const Guid g = counting_guid();
  EXPECT_EQ(g.to_string(false, false), "0a19283a49586a79889aa9b8cad9e8fa");
  EXPECT_EQ(g.to_string(true, false), "0A19283A49586A79889AA9B8CAD9E8FA");
  EXPECT_EQ(g.to_string(false, true), "0a19283a-4958-6a79-889a-a9b8cad9e8fa");
  EXPECT_EQ(g.to_string(true, true), "0A19283A-4958-6A79-889A-A9B8CAD9E8FA");
}

TEST(Guid, GeneratedIdentifiersAreVersion4WithTheRfcVariant) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    Guid g;
    g.generate();
    const std::string text = g.to_string(false, false);
    ASSERT_EQ(text.size(), 32u);
    for (char c : text) {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << text;
    }
    EXPECT_EQ(text[12], '4') << text;
    EXPECT_EQ(g.use_bytes()[8] & 0xC0, 0x80) << text;
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Guid, EitherTextFormRestoresTheBytes) {
  Guid g;
  g.generate();
  for (bool upper : {false, true}) {
    for (bool hyphens : {false, true}) {
      Guid back;
      back.from_string(g.to_string(upper, hyphens));
      EXPECT_EQ(back, g) << g.to_string(upper, hyphens);
      Guid::GuidArray bytes{};
      back.get_bytes(bytes);
      EXPECT_EQ(bytes, g.use_bytes());
    }
  }
}

TEST(Guid, ShortOrOddTextFillsOnlyWholePairsAndKeepsTheOtherBytes) {
  struct Case {
    std::string text;
    int filled;
  };
  const Case cases[] = {
      {"", 0},
      {"a", 0},        // half a pair
      {"abc", 1},      // the lone last digit is left alone
      {"---", 0},
      {"12-34-5", 2},
      {"0a19283a49586a79889aa9b8cad9e8faffff", 16}, // the rest is ignored
  };
  const Guid base = counting_guid();
  for (const Case &c : cases) {
    Guid g = base;
    g.from_string(c.text);
    for (int i = c.filled; i < Guid::NUM_BYTES; ++i) {
      EXPECT_EQ(g.use_bytes()[i], base.use_bytes()[i]) << c.text << " byte " << i;
    }
  }
  Guid g = base;
  g.from_string("abc");
  EXPECT_EQ(g.use_bytes()[0], 0xAB);
  g.from_string("12-34-5");
  EXPECT_EQ(g.use_bytes()[0], 0x12);
  EXPECT_EQ(g.use_bytes()[1], 0x34);
}

TEST(Guid, TextOfAnyShapeNeverReadsPastItsEnd) {
  // Bytes that show which ones a text left alone.
  Guid::GuidArray base_bytes{};
  base_bytes.fill(0xEE);
  const Guid base(base_bytes);
  const std::string kept(32, 'e');

  // Every prefix of a hyphenated form, on exactly sized strings (ASan checks
  // the reads): each whole pair of digits fills the next byte, at most 16.
  const std::string full_digits = counting_guid().to_string(false, false);
  const std::string full = counting_guid().to_string(false, true) + "zz-";
  for (std::size_t n = 0; n <= full.size(); ++n) {
    const std::string text = full.substr(0, n);
    const std::size_t nbr_digits = std::min<std::size_t>(
        32, static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return c != '-'; })));
    const std::size_t nbr_filled = nbr_digits / 2;
    Guid g = base;
    g.from_string(text);
    EXPECT_EQ(g.to_string(false, false), full_digits.substr(0, 2 * nbr_filled) + kept.substr(2 * nbr_filled))
        << '"' << text << '"';
  }

  // Malformed texts: a character that is no digit reads as 0, a hyphen
  // inside a pair too; a lone last character fills nothing.
  struct Case {
    std::string text;
    std::string expected; // the bytes after reading, as 32 digits
  };
  const Case case_arr[] = {
      {"ghij--xy", "000000" + kept.substr(6)},
      {"-", kept},
      {"a-b", "a0" + kept.substr(2)},
      {"12 34", "1203" + kept.substr(4)},
      {"{0a}", "00a0" + kept.substr(4)},
      {"0x1F", "001f" + kept.substr(4)},
      {"G", kept},
      {"\xff\x80", "00" + kept.substr(2)},
      {std::string("1\0" "2", 3), "10" + kept.substr(2)},
      {std::string(40, 'f'), std::string(32, 'f')},
      {std::string(33, '1'), std::string(32, '1')},
  };
  for (const Case &c : case_arr) {
    Guid g = base;
    g.from_string(c.text);
    EXPECT_EQ(g.to_string(false, false), c.expected) << '"' << c.text << '"';
  }
}

TEST(Guid, OrdersByTheFirstDifferingByteAsUnsigned) {
  Guid::GuidArray a{};
  Guid::GuidArray b{};
  a[15] = 0x01;
  b[15] = 0xF0; // would be negative as a signed byte
  EXPECT_TRUE(Guid(a) < Guid(b));
  EXPECT_FALSE(Guid(b) < Guid(a));
  EXPECT_TRUE(Guid(a) != Guid(b));
  a[0] = 0x80;
  EXPECT_TRUE(Guid(b) < Guid(a));
  EXPECT_FALSE(Guid(a) < Guid(a));
}

} // namespace
