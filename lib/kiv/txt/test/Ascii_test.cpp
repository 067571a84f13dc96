#include "kiv/txt/ascii/StrFnc.h"

#include <gtest/gtest.h>

#include <string>

#include "kiv/txt/Err.h"

namespace {

using namespace kiv::txt::ascii;

TEST(Ascii, StrstrCi) {
  struct Case {
    const char *text;
    const char *searched;
    long expected;
  };
  const Case cases[] = {
      {"Hello World", "WORLD", 6}, {"Hello World", "hello", 0}, {"aaab", "AAB", 1},
      {"abc", "", 0},              {"", "", 0},                 {"abc", "abcd", kiv::txt::Err_NOT_FOUND},
      {"", "a", -3498},            {"caf\xC3\xA9", "\xC3\xA9", 3}, {"a[b", "[B", 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.searched);
    EXPECT_EQ(strstr_ci(c.text, c.searched), c.expected);
  }
}

TEST(Ascii, StrcmpCi) {
  EXPECT_TRUE(strcmp_ci("Hello", "hELLO"));
  EXPECT_TRUE(strcmp_ci("", ""));
  EXPECT_FALSE(strcmp_ci("Hello", "Hell"));
  EXPECT_FALSE(strcmp_ci("Hell", "Hello"));
  EXPECT_FALSE(strcmp_ci("[", "{")); // only letters fold
  EXPECT_FALSE(strcmp_ci("\xC3\xA9", "\xC3\x89"));
}

TEST(Ascii, CaseChangesOnlyAsciiLetters) {
  char text[] = "Hello, W\xC3\xB6rld! @[`{";
  to_lcase_inplace(text);
  EXPECT_STREQ(text, "hello, w\xC3\xB6rld! @[`{");
  to_ucase_inplace(text);
  EXPECT_STREQ(text, "HELLO, W\xC3\xB6RLD! @[`{");
  std::string s = "MiXeD";
  to_lcase_inplace(s);
  EXPECT_EQ(s, "mixed");
  to_ucase_inplace(s);
  EXPECT_EQ(s, "MIXED");
  EXPECT_EQ(to_lcase("AbC"), "abc");
  EXPECT_EQ(to_ucase("AbC"), "ABC");
  EXPECT_EQ(change_case('Q', true), 'q');
  EXPECT_EQ(change_case('q', false), 'Q');
  EXPECT_EQ(change_case('1', true), '1');
  EXPECT_EQ(change_case('\xC3', false), '\xC3');
}

TEST(Ascii, TrimSpaces) {
  EXPECT_EQ(trim_spaces("  a b \t\r\n"), "a b");
  EXPECT_EQ(trim_spaces("ab"), "ab");
  EXPECT_EQ(trim_spaces(" \t "), "");
  EXPECT_EQ(trim_spaces(""), "");
  EXPECT_EQ(trim_spaces("\v\fx\v\f"), "x");
}

} // namespace
