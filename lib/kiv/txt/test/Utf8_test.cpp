#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "kiv/txt/Err.h"
#include "kiv/txt/unicode/ConvCi.h"
#include "kiv/txt/unicode/ConvUtf8.h"
#include "kiv/txt/unicode/PredEq.h"
#include "kiv/txt/utf8/PredStringCi.h"
#include "kiv/txt/utf8/StrFnc.h"
#include "kiv/txt/utf8/WString.h"
#include "test_support/LogCapture.h"

namespace {

namespace utf8 = kiv::txt::utf8;
namespace unicode = kiv::txt::unicode;

// A heap copy of exactly the text and its zero, so a read past the zero is
// caught by the address sanitizer.
std::unique_ptr<char[]> exact(const std::string &s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

// ---------------------------------------------------------------------------
// Bounded copies

struct CopyCase {
  const char *src;
  std::size_t size;
  const char *expected;
};

TEST(Utf8Copy, Strncpy0CopiesWholeCharactersThatFitWithTheZero) {
  const CopyCase cases[] = {
      {"a\xC3\xA9", 3, "a"},             // the 2-byte é does not fit
      {"a\xC3\xA9", 4, "a\xC3\xA9"},
      {"a\xE2\x82\xAC", 4, "a"},
      {"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80!", 5, "\xF0\x9F\x98\x80"},
      {"abc", 1, ""},
      {"abc", 2, "a"},
      {"", 4, ""},
      {"ab\xC0" "cd", 10, "ab"},           // a byte that cannot start a character
      {"ab\x80" "cd", 10, "ab"},
      {"a\xE2\x28\xA1", 10, "a"},          // a malformed character
      {"a\xE2", 10, "a"},                  // cut by the zero
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.src) + " / " + std::to_string(c.size));
    auto src = exact(c.src);
    char dst[16];
    std::memset(dst, 'X', sizeof(dst));
    EXPECT_TRUE(utf8::strncpy_0(dst, src.get(), c.size));
    EXPECT_STREQ(dst, c.expected);
    EXPECT_EQ(dst[c.size], 'X'); // nothing written past the size
  }
}

TEST(Utf8Copy, Strncpy0WithNoRoomWritesNothing) {
  char dst[2] = {'X', 'X'};
  EXPECT_TRUE(utf8::strncpy_0(dst, "abc", 0));
  EXPECT_EQ(dst[0], 'X');
}

TEST(Utf8Copy, Strncat0AppendsIntoTheRoomLeft) {
  char dst[8];
  std::strcpy(dst, "ab");
  utf8::strncat_0(dst, "cd\xC3\xA9", 6);
  EXPECT_STREQ(dst, "abcd"); // é needs two bytes and the zero
  std::strcpy(dst, "ab");
  utf8::strncat_0(dst, "cd\xC3\xA9", 7);
  EXPECT_STREQ(dst, "abcd\xC3\xA9");
  std::strcpy(dst, "abcde");
  utf8::strncat_0(dst, "x", 6);
  EXPECT_STREQ(dst, "abcde");
}

TEST(Utf8Copy, Strncat0LeavesAFullUnterminatedDestinationAlone) {
  char dst[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  utf8::strncat_0(dst, "x", sizeof(dst));
  EXPECT_EQ(std::string(dst, 6), "abcdef");
}

// ---------------------------------------------------------------------------
// Truncation

struct TruncCase {
  const char *text;
  std::size_t max;
  bool cut;
  const char *expected;
};

TEST(Utf8Truncate, CutsAfterTheLastWholeCharacterBelowTheMaximum) {
  const TruncCase cases[] = {
      {"a\xC3\xA9", 3, true, "a"},
      {"a\xC3\xA9", 4, false, "a\xC3\xA9"},
      {"a\xC3\xA9", 2, true, "a"},
      {"a\xC3\xA9", 1, true, ""},
      {"abc", 3, true, "ab"},
      {"abc", 10, false, "abc"},
      {"", 1, false, ""},
      {"\xE2\x82\xAC\xE2\x82\xAC", 6, true, "\xE2\x82\xAC"},
      {"a\xE2\x28\xA1xyz", 5, true, "a"}, // an undecodable character ends the kept part
      {"ab\xC0xyz", 6, true, "ab"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.max));
    auto text = exact(c.text);
    EXPECT_EQ(utf8::truncate_0(text.get(), c.max), c.cut);
    EXPECT_STREQ(text.get(), c.expected);
    std::string s = c.text;
    EXPECT_EQ(utf8::truncate(s, c.max), c.cut);
    EXPECT_EQ(s, c.expected);
  }
}

// ---------------------------------------------------------------------------
// Case conversion

TEST(Utf8Case, MapsEveryCharacter) {
  std::string out = "old";
  EXPECT_EQ(utf8::conv_to_lower_case(out, "\xC3\x80\xC3\x89\xC3\x8E ABC \xCE\xA3"), 0);
  EXPECT_EQ(out, "\xC3\xA0\xC3\xA9\xC3\xAE abc \xCF\x83");
  EXPECT_EQ(utf8::conv_to_upper_case(out, "stra\xC3\x9F" "e \xF0\x90\x90\xA8"), 0);
  EXPECT_EQ(out, "STRA\xC3\x9F" "E \xF0\x90\x90\x80"); // sharp s has no simple upper case
  EXPECT_EQ(utf8::conv_to_upper_case(out, ""), 0);
  EXPECT_EQ(out, "");
}

TEST(Utf8Case, StopsAtTheByteLimit) {
  std::string out;
  EXPECT_EQ(utf8::conv_to_lower_case(out, "ABCDEF", 3), 0);
  EXPECT_EQ(out, "abc");
  EXPECT_EQ(utf8::conv_to_lower_case(out, "AB\0CD", 5), 0);
  EXPECT_EQ(out, "ab");
}

TEST(Utf8Case, CharacterCutByTheByteLimitFailsWithoutReadingOn) {
  kiv::test::LogCapture cap;
  std::string out;
  const char text[] = {'A', '\xC3'}; // not terminated: only the limit bounds it
  EXPECT_EQ(utf8::conv_to_lower_case(out, text, sizeof(text)), kiv::txt::Err_UTF8_BAD_FOLLOW_BYTE);
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(cap.contains("conv_to_lower_case(): Cannot decode UTF-8 character at source index 1."));
}

TEST(Utf8Case, UndecodableCharacterEndsTheConversion) {
  kiv::test::LogCapture cap;
  std::string out;
  EXPECT_EQ(utf8::conv_to_lower_case(out, "AB\xC0" "CD"), kiv::txt::Err_UTF8_BAD_LEAD_BYTE);
  EXPECT_EQ(out, "ab");
  EXPECT_TRUE(cap.contains("conv_to_lower_case(): Cannot decode UTF-8 character at source index 2."));
  EXPECT_EQ(utf8::conv_to_upper_case(out, "x\xE2\x28\xA1"), kiv::txt::Err_UTF8_BAD_FOLLOW_BYTE);
  EXPECT_EQ(out, "X");
  EXPECT_TRUE(cap.contains("conv_to_upper_case(): Cannot decode UTF-8 character at source index 1."));
  auto cut = exact("ab\xF0\x9F\x98");
  EXPECT_EQ(utf8::conv_to_upper_case(out, cut.get()), kiv::txt::Err_UTF8_BAD_FOLLOW_BYTE);
  EXPECT_EQ(out, "AB");
}

TEST(Utf8Case, UnencodableCharacterEndsTheConversion) {
  kiv::test::LogCapture cap;
  std::string out;
  // F4 90 80 80 decodes to 0x110000, which maps to itself and cannot be encoded.
  EXPECT_EQ(utf8::conv_to_lower_case(out, "A\xF4\x90\x80\x80" "B"), kiv::txt::Err_CHAR_OUT_OF_RANGE);
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(
      cap.contains("conv_to_lower_case(): Cannot encode character at source index 1 to UTF-8 (val: 0x110000)."));
  EXPECT_EQ(utf8::conv_to_upper_case(out, "\xF4\x90\x80\x80"), -3497);
  EXPECT_TRUE(
      cap.contains("conv_to_upper_case(): Cannot encode character at source index 0 to UTF-8 (val: 0x110000)."));
}

// ---------------------------------------------------------------------------
// Case-insensitive search and comparison

struct SearchCase {
  const char *text;
  const char *searched;
  int ret;
  long pos;
};

TEST(Utf8Search, FindsTheFirstCaseInsensitiveMatch) {
  const SearchCase cases[] = {
      {"Stra\xC3\x9F" "e", "STRASSE", kiv::txt::Err_NOT_FOUND, -1},
      {"caf\xC3\xA9", "\xC3\x89", 0, 3},
      {"Hello World", "world", 0, 6},
      {"Hello World", "HELLO", 0, 0},
      {"aaab", "aab", 0, 1},
      {"abc", "abcd", -3498, -1},
      {"", "a", -3498, -1},
      {"x \xCE\x91\xCE\x92\xCE\x93", "\xCE\xB2\xCE\xB3", 0, 4}, // Greek
      {"\xC7\x86", "\xC7\x85", 0, 0},                            // dz digraph in two cases
      {"\xE2\x82\xAC" "ab", "B", 0, 4},
      {"x\xC0y", "y", kiv::txt::Err_UTF8_BAD_LEAD_BYTE, -1},
      {"ab", "\xC0", kiv::txt::Err_UTF8_BAD_LEAD_BYTE, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.searched);
    kiv::test::LogCapture cap;
    long pos = 42;
    EXPECT_EQ(utf8::strstr_ci(c.text, c.searched, pos), c.ret);
    EXPECT_EQ(pos, c.pos);
  }
}

TEST(Utf8Search, EmptySearchedTextLeavesThePositionAlone) {
  long pos = 42;
  EXPECT_EQ(utf8::strstr_ci("abc", "", pos), 0);
  EXPECT_EQ(pos, 42);
}

TEST(Utf8Search, TextCutInsideACharacterFailsAtTheZero) {
  kiv::test::LogCapture cap;
  auto text = exact("ab\xE2\x82");
  long pos = 0;
  EXPECT_EQ(utf8::strstr_ci(text.get(), "\xE2\x82\xAC", pos), kiv::txt::Err_UTF8_BAD_FOLLOW_BYTE);
  EXPECT_EQ(pos, -1);
}

TEST(Utf8Compare, CodePointsAfterUpperCaseMapping) {
  const utf8::PredStringCiLt lt;
  const utf8::PredStringCiEq eq;
  EXPECT_TRUE(lt("apple", "Banana"));
  EXPECT_FALSE(lt("Banana", "apple"));
  EXPECT_FALSE(lt("a", "A"));
  EXPECT_FALSE(lt("A", "a"));
  EXPECT_TRUE(lt("ab", "ABC"));
  EXPECT_FALSE(lt("ABC", "ab"));
  EXPECT_TRUE(lt("z", "\xC3\xA9")); // U+00C9 after Z
  EXPECT_TRUE(eq("\xC3\x89" "COLE", "\xC3\xA9" "cole"));
  EXPECT_FALSE(eq("Stra\xC3\x9F" "e", "STRASSE"));
  EXPECT_FALSE(eq("abc", "abcd"));
  EXPECT_TRUE(eq("", ""));

  std::set<std::string, utf8::PredStringCiLt> set{"Hello", "HELLO", "hello", "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"};
  EXPECT_EQ(set.size(), 2u);
}

TEST(Utf8Compare, MalformedBytesOrderAfterEveryCharacterWithoutLogging) {
  kiv::test::LogCapture cap;
  const utf8::PredStringCiLt lt;
  const utf8::PredStringCiEq eq;
  EXPECT_TRUE(lt("z", "\xC0"));
  EXPECT_FALSE(lt("\xC0", "z"));
  EXPECT_TRUE(lt("\xC0", "\xC1"));
  EXPECT_TRUE(eq("a\xC0", "A\xC0"));
  EXPECT_FALSE(eq("\xE2\x82", "\xE2\x82\xAC"));
  EXPECT_TRUE(cap.lines().empty());
}

TEST(Utf8Compare, ConvCiAndPredEq) {
  EXPECT_EQ(unicode::ConvCi::convert(0x61), 0x41);
  EXPECT_EQ(unicode::ConvCi::convert(0xDF), 0xDF);
  const unicode::PredEq<unicode::ConvCi> eq;
  EXPECT_TRUE(eq(0xE9, 0xC9));
  EXPECT_FALSE(eq(0xDF, 0x53));
}

// ---------------------------------------------------------------------------
// 16-bit units as code points

TEST(Utf8WString, EncodesEachUnitAlone) {
  std::string out = "old";
  const char16_t pair[] = {0xD83D, 0xDE00, 0};
  EXPECT_EQ(utf8::encode_wstring(out, pair), 0);
  EXPECT_EQ(out, "\xED\xA0\xBD\xED\xB8\x80");
  EXPECT_EQ(utf8::encode_wstring(out, std::u16string(u"a\u00E9\u20AC")), 0);
  EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(utf8::encode_wstring(out, std::u16string(u"a\0b", 3)), 0);
  EXPECT_EQ(out, std::string("a\0b", 3));
}

TEST(Utf8WString, DecodesKeepingTheLowSixteenBits) {
  std::u16string out = u"old";
  EXPECT_EQ(utf8::decode_wstring(out, "a\xF0\x9F\x98\x80"), 0);
  EXPECT_EQ(out, (std::u16string{u'a', char16_t(0xF600)}));
  EXPECT_EQ(utf8::decode_wstring(out, std::string("\xC3\xA9\0x", 4)), 0);
  EXPECT_EQ(out, (std::u16string{char16_t(0xE9), 0, u'x'}));
}

TEST(Utf8WString, DecodingStopsAtTheFirstError) {
  kiv::test::LogCapture cap;
  std::u16string out;
  EXPECT_EQ(utf8::decode_wstring(out, "ab\xC0" "cd"), kiv::txt::Err_UTF8_BAD_LEAD_BYTE);
  EXPECT_EQ(out, u"ab");
  EXPECT_EQ(utf8::decode_wstring(out, std::string("a\xE2\x82")), kiv::txt::Err_UTF8_BAD_FOLLOW_BYTE);
  EXPECT_EQ(out, u"a");
}

// ---------------------------------------------------------------------------
// Code-point strings

TEST(UnicodeConv, Utf8ToCodePointsAppends) {
  std::u32string out = U"x";
  EXPECT_EQ(unicode::conv_utf8_to_unicode(out, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), 0);
  EXPECT_EQ(out, U"x\u00E9\u20AC\U0001F600");
  kiv::test::LogCapture cap;
  out.clear();
  EXPECT_EQ(unicode::conv_utf8_to_unicode(out, "ab\xC0" "cd"), kiv::txt::Err_UTF8_BAD_LEAD_BYTE);
  EXPECT_EQ(out, U"ab");
}

TEST(UnicodeConv, CodePointsToUtf8Appends) {
  std::string out = "x";
  EXPECT_EQ(unicode::conv_unicode_to_utf8(out, U"\u00E9\u20AC\U0001F600"), 0);
  EXPECT_EQ(out, "x\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  kiv::test::LogCapture cap;
  const char32_t bad[] = {U'a', 0x110000, U'b', 0};
  out.clear();
  EXPECT_EQ(unicode::conv_unicode_to_utf8(out, bad), kiv::txt::Err_CHAR_OUT_OF_RANGE);
  EXPECT_EQ(out, "a");
  EXPECT_TRUE(cap.contains("character out of range (0x110000)"));
}

} // namespace
