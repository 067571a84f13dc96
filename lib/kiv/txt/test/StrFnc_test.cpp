#include "kiv/txt/fnc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace kiv::txt;

TEST(StrFnc, PrefixMatching) {
  EXPECT_TRUE(is_substr_matching("hello", "he"));
  EXPECT_TRUE(is_substr_matching("hello", ""));
  EXPECT_TRUE(is_substr_matching("", ""));
  EXPECT_TRUE(is_substr_matching("hello", "hello"));
  EXPECT_FALSE(is_substr_matching("hello", "hellos"));
  EXPECT_FALSE(is_substr_matching("hello", "He"));
  EXPECT_TRUE(is_substr_matching(u"wide", u"wi"));
}

TEST(StrFnc, CopyStringCopiesAtMostTheMaximumAndAZero) {
  char dst[8];
  std::memset(dst, 'X', sizeof(dst));
  EXPECT_TRUE((copy_string<char, char>(dst, "abcdef", 3)));
  EXPECT_STREQ(dst, "abc");
  EXPECT_EQ(dst[4], 'X');
  EXPECT_FALSE((copy_string<char, char>(dst, "abc", 3)));
  EXPECT_STREQ(dst, "abc");
  EXPECT_FALSE((copy_string<char, char>(dst, "", 3)));
  EXPECT_STREQ(dst, "");
  EXPECT_TRUE((copy_string<char, char>(dst, "a", 0)));
  EXPECT_STREQ(dst, "");
}

struct NcpyCase {
  const char *src;
  std::size_t size;
  const char *expected;
  bool cut;
};

TEST(StrFnc, Strncpy0CopiesSizeMinusOneAndTerminates) {
  const NcpyCase cases[] = {
      {"abcdef", 4, "abc", true}, {"abc", 4, "abc", false}, {"abc", 10, "abc", false},
      {"abc", 1, "", true},       {"", 1, "", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.src) + " / " + std::to_string(c.size));
    char dst[12];
    std::memset(dst, 'X', sizeof(dst));
    EXPECT_EQ((strncpy_0<char, char>(dst, c.src, c.size)), c.cut);
    EXPECT_STREQ(dst, c.expected);
    EXPECT_EQ(dst[c.size - 1], '\0');
    EXPECT_EQ(dst[c.size], 'X');
  }
  char untouched = 'X';
  EXPECT_TRUE((strncpy_0<char, char>(&untouched, "a", 0)));
  EXPECT_EQ(untouched, 'X');
}

TEST(StrFnc, SixteenBitForms) {
  char16_t w[4];
  EXPECT_TRUE((strncpy_0<char16_t, char16_t>(w, u"wxyz", 4)));
  EXPECT_EQ(std::u16string(w), u"wxy");
  EXPECT_EQ(get_strlen(w), 3);
  char16_t w2[6] = u"ab";
  EXPECT_TRUE((strncat_0<char16_t, char16_t>(w2, u"cdef", 6)));
  EXPECT_EQ(std::u16string(w2), u"abcde");
  EXPECT_EQ(get_strlen("hello"), 5);
  EXPECT_EQ(get_strlen(""), 0);
}

TEST(StrFnc, Strncat0AppendsWithinTheSize) {
  char dst[8] = "ab";
  EXPECT_FALSE((strncat_0<char, char>(dst, "cd", 8)));
  EXPECT_STREQ(dst, "abcd");
  EXPECT_TRUE((strncat_0<char, char>(dst, "efghij", 8)));
  EXPECT_STREQ(dst, "abcdefg");
  EXPECT_TRUE((strncat_0<char, char>(dst, "x", 8)));
  EXPECT_STREQ(dst, "abcdefg");
  char full[4] = {'a', 'b', 'c', 'd'}; // no zero within the size
  EXPECT_TRUE((strncat_0<char, char>(full, "x", 4)));
  EXPECT_EQ(std::string(full, 4), "abcd");
}

TEST(StrFnc, MakeStringPattern) {
  EXPECT_EQ(make_string_pattern('-', 4), "----");
  EXPECT_EQ(make_string_pattern('-', 0), "");
  EXPECT_EQ(make_string_pattern('-', -3), "");
  EXPECT_EQ(make_string_pattern("ab", 5), "ababa");
  EXPECT_EQ(make_string_pattern(std::string("abc"), 6), "abcabc");
  EXPECT_EQ(make_string_pattern("abc", 2), "ab");
  EXPECT_EQ(make_string_pattern("", 5), "");
}

struct ReplaceCase {
  const char *name;
  const char *text;
  const char *searched;
  const char *replacement;
  std::size_t pos;
  bool backward;
  long max;
  const char *expected;
  long count;
};

TEST(StrFnc, FindReplace) {
  const auto npos = std::string::npos;
  const ReplaceCase cases[] = {
      {"forward without limit", "aaa", "a", "xa", 0, false, 0, "xaxaxa", 3},
      {"forward with a limit", "aaa", "a", "xa", 0, false, 2, "xaxaa", 2},
      {"forward from a position", "a-a-a", "a", "b", 1, false, 0, "a-b-b", 2},
      {"replacement shorter", "one two one", "one", "1", 0, false, 0, "1 two 1", 2},
      {"nothing found", "abc", "x", "y", 0, false, 0, "abc", 0},
      {"position past the end", "abc", "a", "y", 10, false, 0, "abc", 0},
      {"backward from the end", "aaa", "a", "xa", npos, true, 0, "xaxaxa", 3},
      {"backward with a limit", "a-a-a", "a", "b", npos, true, 1, "a-a-b", 1},
      {"backward from a position", "a-a-a", "a", "b", 2, true, 0, "b-b-a", 2},
      {"backward overlapping", "aaaa", "aa", "b", npos, true, 0, "bb", 2},
      {"empty searched text", "abc", "", "x", 0, false, 0, "abc", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::string s = c.text;
    EXPECT_EQ(find_replace(s, c.searched, c.replacement, c.pos, c.backward, c.max), c.count);
    EXPECT_EQ(s, c.expected);
  }
}

} // namespace
