#include "basic/Fnc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(BasicFnc, StrncpyCutsAndAlwaysTerminates) {
  char buf[8];
  std::memset(buf, 'x', sizeof(buf));
  basic::strncpy_0(buf, "abcdefghij", 8);
  EXPECT_STREQ("abcdefg", buf);

  std::memset(buf, 'x', sizeof(buf));
  basic::strncpy_0(buf, "abcdefg", 8); // exactly size - 1 characters
  EXPECT_STREQ("abcdefg", buf);

  std::memset(buf, 'x', sizeof(buf));
  basic::strncpy_0(buf, "abc", 1);
  EXPECT_EQ('\0', buf[0]);
  EXPECT_EQ('x', buf[1]);

  std::memset(buf, 'x', sizeof(buf));
  basic::strncpy_0(buf, "abc", 0);
  basic::strncpy_0(buf, "abc", -3);
  EXPECT_EQ('x', buf[0]);
}

TEST(BasicFnc, StrncpyLeavesBytesAfterTheCopiedNulAlone) {
  char buf[8];
  std::memset(buf, 'x', sizeof(buf));
  basic::strncpy_0(buf, "ab", 8);
  EXPECT_STREQ("ab", buf);
  EXPECT_EQ('x', buf[3]);
  EXPECT_EQ('\0', buf[7]);
}

TEST(BasicFnc, StrncatAppendsWithinTheBuffer) {
  char buf[8] = "abc";
  basic::strncat_0(buf, "defghij", 8);
  EXPECT_STREQ("abcdefg", buf);
  basic::strncat_0(buf, "zz", 8); // already full
  EXPECT_STREQ("abcdefg", buf);
  EXPECT_EQ('\0', buf[7]);
}

TEST(BasicFnc, StrJumpToEndReportsAFullBuffer) {
  char buf[8] = "abc";
  char *cur = buf;
  long rest = 8;
  EXPECT_FALSE(basic::str_jump_to_end(cur, rest));
  EXPECT_EQ(buf + 3, cur);
  EXPECT_EQ(5, rest);
  const char *ccur = "abcdefgh";
  long crest = 8;
  EXPECT_TRUE(basic::str_jump_to_end(ccur, crest));
  EXPECT_EQ(0, crest);
}

TEST(BasicFnc, SearchIgnoresCase) {
  EXPECT_EQ(0, basic::search_str_ci("jan", "JANUARY"));
  EXPECT_EQ(3, basic::search_str_ci("UAR", "january"));
  EXPECT_EQ(-1, basic::search_str_ci("januaryx", "january"));
  EXPECT_EQ(-1, basic::search_str_ci("feb", "january"));
  EXPECT_EQ(0, basic::search_str_ci("", "january"));
}

TEST(BasicFnc, IsDelimiterNeverCountsTheNul) {
  EXPECT_TRUE(basic::is_delimiter(',', " ,"));
  EXPECT_FALSE(basic::is_delimiter('a', " ,"));
  EXPECT_FALSE(basic::is_delimiter('\0', " ,"));
}

struct PrintCase {
  double value;
  long len;
  const char *text;
};

TEST(BasicFnc, PrintFloatChoosesIntegerOrFractionAndCuts) {
  const PrintCase cases[] = {
      {12.5, 6, "12.500"},   {12345.6, 6, "12346"}, {-250.0, 3, "-25"},  {9999.5, 6, "10000"},
      {9999.4, 6, "9999.4"}, {-999.5, 6, "-999"},   {-999.4, 6, "-999.4"}, {0.0, 6, "0.0000"},
      {2.5, 1, "3"},         {0.25, 0, ""},
  };
  for (const PrintCase &c : cases) {
    char buf[16];
    std::memset(buf, 'x', sizeof(buf));
    basic::print_float(buf, c.value, c.len);
    EXPECT_STREQ(c.text, buf) << c.value << " in " << c.len;
  }
}

TEST(BasicFnc, PrintFloatOfHugeInfiniteOrNanValuesStaysDefined) {
  char buf[16];
  basic::print_float(buf, 1e30, 10);
  EXPECT_STREQ("2147483647", buf);
  basic::print_float(buf, std::numeric_limits<double>::infinity(), 6);
  EXPECT_STREQ("214748", buf);
  basic::print_float(buf, -std::numeric_limits<double>::infinity(), 6);
  EXPECT_STREQ("-21474", buf);
  basic::print_float(buf, std::nan(""), 6);
  EXPECT_STREQ("nan", buf);
  basic::print_float(buf, 1.0, 40); // longer than the work buffer allows: 10
  EXPECT_STREQ("1.000000", buf);
}

TEST(BasicFnc, DecodeCompileDate) {
  int y = 0;
  int m = 0;
  int d = 0;
  basic::decode_compile_date(y, m, d, "May  2 2013");
  EXPECT_EQ(2013, y);
  EXPECT_EQ(4, m);
  EXPECT_EQ(1, d);
  basic::decode_compile_date(y, m, d, "dec 31 1999");
  EXPECT_EQ(1999, y);
  EXPECT_EQ(11, m);
  EXPECT_EQ(30, d);
  basic::decode_compile_date(y, m, d, "Xyz 10 2000");
  EXPECT_EQ(-1, m);
  basic::decode_compile_date(y, m, d, "Ja");
  EXPECT_EQ(-1, m);
}

struct MatchCase {
  const char *name;
  const char *pattern;
  bool match;
};

TEST(BasicFnc, TestFilenameMatchesWildcards) {
  const MatchCase cases[] = {
      {"Song.WAV", "*.wav", true},      {"song.wav", "*.mp3,*.wav", true}, {"song.wav", "*.mp3,*.aif", false},
      {"readme", "*.*", true},          {"readme", "readme.*", true},      {"a.b", "?", false},
      {"a", "?", true},                 {"abc.txt", "a?c.*", true},        {"abc", "abd", false},
      {"ab.txt", "*??.txt", true},      {"a.txt", "*??.txt", false},       {"anything", "*", true},
      {"", "", true},                   {"abc", "", false},                {"song.wav", "*.mp3,", false},
      {"preset.abc", "*.abc", true},    {"my.bank", "*.abc", false},
  };
  for (const MatchCase &c : cases) {
    EXPECT_EQ(c.match, basic::test_filename(c.name, c.pattern)) << c.name << " against " << c.pattern;
  }
}

TEST(BasicFnc, GenString) {
  EXPECT_EQ("aaaa", basic::gen_string('a', 4));
  EXPECT_EQ("", basic::gen_string('a', 0));
  EXPECT_EQ("abcabcab", basic::gen_string("abc", 8));
  EXPECT_EQ("ab", basic::gen_string("abc", 2));
  EXPECT_EQ("", basic::gen_string("", 5));
}

TEST(BasicFnc, TrimString) {
  std::string s = "  \tword, \t ";
  basic::trim_string(s, " \t");
  EXPECT_EQ("word,", s);
  s = "    ";
  basic::trim_string(s, " ");
  EXPECT_EQ("", s);
}

struct CompactCase {
  const char *text;
  long max_len;
  const char *result;
};

TEST(BasicFnc, CompactStringForDisplayCutsTheMiddle) {
  const CompactCase cases[] = {
      {"D:/Samples/Drums/Kick.wav", 18, "D:/.../Kick.wav"},
      {"D:/Samples/Drums/Kick.wav", 23, "D:/Samples/.../Kick.wav"},
      {"Bank/Sub/Preset name", 12, "Bank... name"},
      {"short", 10, "short"},
      {"abcdefgh", 5, "abcde"},
      {"abcdefghijkl", 9, "abc...jkl"},
  };
  for (const CompactCase &c : cases) {
    EXPECT_EQ(c.result, basic::compact_string_for_display(c.text, c.max_len, "/")) << c.text;
  }
}

TEST(BasicFnc, ParseLineSplitsFieldsAndQuotes) {
  std::vector<std::string> fields;
  EXPECT_EQ(3, basic::parse_line(fields, "a, \"x y\",,d", " ,"));
  EXPECT_EQ((std::vector<std::string>{"a", "x y", "d"}), fields);

  fields.clear();
  EXPECT_EQ(2, basic::parse_line(fields, "a \"open rest", " "));
  EXPECT_EQ((std::vector<std::string>{"a", "open rest"}), fields);

  fields.clear();
  EXPECT_EQ(0, basic::parse_line(fields, "", " "));

  fields.clear();
  EXPECT_EQ(3, basic::parse_line(fields, "\"\" ab\"c d\"", " "));
  EXPECT_EQ((std::vector<std::string>{"", "ab", "c d"}), fields);
}

TEST(BasicFnc, IntegerPowers) {
  EXPECT_FLOAT_EQ(1.0f, basic::ipowp(3.0f, 0));
  EXPECT_FLOAT_EQ(243.0f, basic::ipowp(3.0f, 5));
  EXPECT_FLOAT_EQ(0.25f, basic::ipowp(0.5f, 2));
  EXPECT_EQ(1000, basic::ipow(10, 3));
  EXPECT_EQ(1, basic::ipow(7, 0));
  EXPECT_EQ(0, basic::ipow(10, -2));
  EXPECT_EQ(-1, basic::ipow(-1, -3));
  EXPECT_EQ(0, basic::ipow(0, -1));
}

TEST(BasicFnc, FastExp2IsExactAtIntegersAndCloseBetween) {
  for (int n = -20; n <= 20; ++n) {
    EXPECT_EQ(std::ldexp(1.0f, n), basic::fast_exp2(static_cast<float>(n))) << n;
  }
  for (float x = -4.0f; x < 4.0f; x += 0.137f) {
    EXPECT_NEAR(std::exp2(x), basic::fast_exp2(x), std::exp2(x) * 0.01) << x;
  }
}

TEST(BasicFnc, FloorIntAndIsNull) {
  EXPECT_EQ(-2, basic::floor_int(-1.5));
  EXPECT_EQ(1, basic::floor_int(1.999));
  EXPECT_TRUE(basic::is_null(5e-10));
  EXPECT_FALSE(basic::is_null(-2e-9));
}

} // namespace
