#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kiv/txt/Err.h"
#include "kiv/txt/fnc.h"
#include "kiv/txt/utf16/StrFnc.h"
#include "test_support/LogCapture.h"

namespace {

struct SearchCase {
  std::u16string text;
  std::u16string searched;
  int ret;
  long pos;
};

TEST(Utf16Search, FindsTheFirstCaseInsensitiveMatchInUnits) {
  const std::u16string lone_low(1, char16_t(0xDE00));
  const SearchCase cases[] = {
      {u"caf\u00E9", u"\u00C9", 0, 3},
      {u"Stra\u00DFe", u"STRASSE", kiv::txt::Err_NOT_FOUND, -1},
      {u"\U0001F600 Hello", u"hello", 0, 3}, // the pair counts two units
      {u"\U00010428x", u"\U00010400X", 0, 0}, // Deseret case pair beyond the BMP
      {u"aaab", u"aab", 0, 1},
      {u"ab", u"abc", -3498, -1},
      {u"", u"x", -3498, -1},
      {u"a" + lone_low + u"b", u"b", kiv::txt::Err_UTF16_BAD_LEAD_WORD, -1},
  };
  for (const auto &c : cases) {
    kiv::test::LogCapture cap;
    long pos = 42;
    EXPECT_EQ(kiv::txt::utf16::strstr_ci(c.text.c_str(), c.searched.c_str(), pos), c.ret);
    EXPECT_EQ(pos, c.pos);
  }
  long pos = 42;
  EXPECT_EQ(kiv::txt::utf16::strstr_ci(u"abc", u"", pos), 0);
  EXPECT_EQ(pos, 42);
}

TEST(Utf16Search, UnsignedShortTextsToo) {
  const unsigned short text[] = {'a', 'B', 'c', 0};
  const unsigned short searched[] = {'b', 'C', 0};
  long pos = 0;
  EXPECT_EQ(kiv::txt::utf16::strstr_ci(text, searched, pos), 0);
  EXPECT_EQ(pos, 1);
}

TEST(Utf16Search, CutPairFailsAtTheZero) {
  kiv::test::LogCapture cap;
  std::unique_ptr<char16_t[]> text(new char16_t[3]{u'a', 0xD83D, 0});
  long pos = 0;
  EXPECT_EQ(kiv::txt::utf16::strstr_ci(text.get(), u"\U0001F600", pos), kiv::txt::Err_UTF16_BAD_END_WORD);
  EXPECT_EQ(pos, -1);
}

TEST(Utf16Conv, Utf8AndUtf16RoundTrip) {
  const char *utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  std::u16string w = u"old";
  EXPECT_EQ(kiv::txt::conv_utf8_to_utf16(w, utf8), 0);
  EXPECT_EQ(w, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  std::string back = "old";
  EXPECT_EQ(kiv::txt::conv_utf16_to_utf8(back, w.c_str()), 0);
  EXPECT_EQ(back, utf8);
  EXPECT_EQ(kiv::txt::conv_utf8_to_utf16(w, ""), 0);
  EXPECT_TRUE(w.empty());
}

TEST(Utf16Conv, StopsAtTheFirstErrorKeepingWhatCameBefore) {
  kiv::test::LogCapture cap;
  std::u16string w;
  EXPECT_EQ(kiv::txt::conv_utf8_to_utf16(w, "ab\xE2\x28\xA1" "cd"), kiv::txt::Err_UTF8_BAD_FOLLOW_BYTE);
  EXPECT_EQ(w, u"ab");
  // An encoded surrogate decodes from UTF-8 but has no UTF-16 form.
  EXPECT_EQ(kiv::txt::conv_utf8_to_utf16(w, "a\xED\xA0\x80"), kiv::txt::Err_CHAR_OUT_OF_RANGE);
  EXPECT_EQ(w, u"a");
  std::string s;
  const char16_t bad[] = {u'x', 0xD83D, u'y', 0};
  EXPECT_EQ(kiv::txt::conv_utf16_to_utf8(s, bad), kiv::txt::Err_UTF16_BAD_END_WORD);
  EXPECT_EQ(s, "x");
  const char16_t lone[] = {u'x', 0xDE00, 0};
  EXPECT_EQ(kiv::txt::conv_utf16_to_utf8(s, lone), kiv::txt::Err_UTF16_BAD_LEAD_WORD);
  EXPECT_EQ(s, "x");
  EXPECT_TRUE(cap.contains("decode_char(): Invalid end word (0x79)"));
  EXPECT_TRUE(cap.contains("get_char_seq_len_utf(): Invalid lead word (0xDE00)"));
}

} // namespace
