#include "kiv/txt/utf16/Codec16.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kiv/txt/Err.h"
#include "test_support/LogCapture.h"

namespace {

using kiv::txt::utf16::Codec16;
using C16 = Codec16<char16_t>;

TEST(Codec16, WordClasses) {
  for (long w = 0; w <= 0xFFFF; w += 0x100) {
    for (long x : {w, w + 0xFF}) {
      SCOPED_TRACE(x);
      const auto u = static_cast<char16_t>(x);
      const bool low = x >= 0xDC00 && x <= 0xDFFF;
      const bool sur = x >= 0xD800 && x <= 0xDFFF;
      EXPECT_EQ(C16::is_valid_utf16_end_word(u), low);
      EXPECT_EQ(C16::is_valid_utf16_lead_word(u), !low);
      EXPECT_EQ(C16::is_char_single_word(u), !sur);
    }
  }
}

struct Case {
  long cp;
  std::u16string units;
};

TEST(Codec16, EncodesAndDecodesSingleUnitsAndPairs) {
  const Case cases[] = {
      {0x0000, std::u16string(1, u'\0')},
      {0x0041, u"A"},
      {0x20AC, u"\u20AC"},
      {0xD7FF, std::u16string(1, char16_t(0xD7FF))},
      {0xE000, std::u16string(1, char16_t(0xE000))},
      {0xFFFF, std::u16string(1, char16_t(0xFFFF))},
      {0x10000, {char16_t(0xD800), char16_t(0xDC00)}},
      {0x1F600, {char16_t(0xD83D), char16_t(0xDE00)}},
      {0x10FFFF, {char16_t(0xDBFF), char16_t(0xDFFF)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    char16_t buf[3] = {9, 9, 9};
    int len = 0;
    ASSERT_EQ(C16::encode_char(buf, c.cp, len), 0);
    EXPECT_EQ(std::u16string(buf, static_cast<std::size_t>(len)), c.units);
    int seq = 0;
    EXPECT_EQ(C16::get_char_seq_len_ucs(seq, c.cp), 0);
    EXPECT_EQ(seq, len);
    char16_t zbuf[3];
    ASSERT_EQ(C16::encode_char(zbuf, c.cp), 0);
    EXPECT_EQ(zbuf[len], 0);

    const std::u16string text = c.units + u"x";
    long cp = -1;
    int dlen = 0;
    ASSERT_EQ(C16::decode_char(cp, text.c_str(), dlen), 0);
    EXPECT_EQ(cp, c.cp);
    EXPECT_EQ(dlen, len);
  }
}

TEST(Codec16, EmojiBecomesD83DDE00AndBack) {
  unsigned short buf[3];
  int len = 0;
  ASSERT_EQ(Codec16<unsigned short>::encode_char(buf, 0x1F600, len), 0);
  ASSERT_EQ(len, 2);
  EXPECT_EQ(buf[0], 0xD83D);
  EXPECT_EQ(buf[1], 0xDE00);
  buf[2] = 0;
  long cp = 0;
  ASSERT_EQ(Codec16<unsigned short>::decode_char(cp, buf), 0);
  EXPECT_EQ(cp, 0x1F600);
}

TEST(Codec16, MalformedUnitsGiveTheirCodes) {
  {
    kiv::test::LogCapture cap;
    const char16_t text[] = {0xDE00, 0x0041, 0};
    long cp = 5;
    int len = 0;
    EXPECT_EQ(C16::decode_char(cp, text, len), kiv::txt::Err_UTF16_BAD_LEAD_WORD);
    EXPECT_EQ(cp, 0);
    EXPECT_EQ(len, 1);
    EXPECT_TRUE(cap.contains("get_char_seq_len_utf(): Invalid lead word (0xDE00)"));
  }
  {
    kiv::test::LogCapture cap;
    const char16_t text[] = {0xD83D, 0x0041, 0};
    long cp = 5;
    EXPECT_EQ(C16::decode_char(cp, text), kiv::txt::Err_UTF16_BAD_END_WORD);
    EXPECT_TRUE(cap.contains("decode_char(): Invalid end word (0x41)"));
  }
  {
    kiv::test::LogCapture cap;
    const char16_t text[] = {0xD83D, 0xD83D, 0};
    long cp = 5;
    EXPECT_EQ(C16::decode_char(cp, text), -3491);
  }
}

TEST(Codec16, CutPairStopsAtTheTerminatingZero) {
  kiv::test::LogCapture cap;
  std::unique_ptr<char16_t[]> text(new char16_t[2]{0xD83D, 0});
  long cp = 0;
  EXPECT_EQ(C16::decode_char(cp, text.get()), -3491);
  EXPECT_TRUE(cap.contains("decode_char(): Invalid end word (0x0)"));
}

TEST(Codec16, UnencodableCodePointsAreRejected) {
  struct Bad {
    long cp;
    const char *log;
  };
  const Bad cases[] = {
      {0xD800, "get_char_seq_len_ucs(): character out of range (0xD800)"},
      {0xDFFF, "get_char_seq_len_ucs(): character out of range (0xDFFF)"},
      {0x110000, "get_char_seq_len_ucs(): character out of range (0x110000)"},
      {-1, "get_char_seq_len_ucs(): character out of range (negative 0xFFFFFFFF)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    kiv::test::LogCapture cap;
    char16_t buf[3] = {7, 7, 7};
    int len = 9;
    EXPECT_EQ(C16::encode_char(buf, c.cp, len), kiv::txt::Err_CHAR_OUT_OF_RANGE);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(C16::encode_char(buf, c.cp), -3497);
    EXPECT_EQ(buf[0], 0);
    EXPECT_TRUE(cap.contains(c.log));
  }
}

} // namespace
