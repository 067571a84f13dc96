#include "kiv/util/ArgcArgvParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiv::util::ArgcArgvParser;
using Args = std::vector<std::string>;

// What the main program passes: blank, line feed, tab, backspace, vertical tab.
const char *const k_delimiters = " \n\t\b\v";

Args parsed(const char *line, bool with_program_name) {
  ArgcArgvParser parser;
  parser.parse_line(line, with_program_name, k_delimiters);
  return parser.use_lexem_list();
}

TEST(ArgcArgvParser, SplitsAtDelimitersWithDoubleQuotesGrouping) {
  struct Case {
    const char *line;
    bool with_program_name;
    Args expected;
  };
  const Case cases[] = {
      {"", false, {""}},
      {"", true, {}},
      {"   \t\n ", true, {}},
      {"-a=1 \"p q\"", false, {"", "-a=1", "p q"}},
      {"prog.exe -a=1 \"p q\"", true, {"prog.exe", "-a=1", "p q"}},
      {"\"\"", true, {""}},
      {"a \"\" b", true, {"a", "", "b"}},
      {"x\"y\"z", true, {"x", "y", "z"}},
      {"\"a\tb\nc\"", true, {"a\tb\nc"}},
      {"  lead\t\ttrail\v\b", true, {"lead", "trail"}},
      {"a\"", true, {"a"}},              // a quote as the last character adds nothing
      {"\"", true, {}},
      {"\"unterminated arg", true, {"unterminated arg"}},
      {"\"\"\"\"", true, {"", ""}},
      {"a\"b c\" d", true, {"a", "b c", "d"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(parsed(c.line, c.with_program_name), c.expected) << "[" << c.line << "]";
  }
}

TEST(ArgcArgvParser, PresentsTheArgumentsAsArgcAndArgv) {
  ArgcArgvParser parser;
  parser.parse_line("-a=1 \"p q\"", false, k_delimiters);
  int argc = -1;
  const char *const *argv = nullptr;
  parser.get_argc_argv(argc, argv);
  ASSERT_EQ(argc, 3);
  ASSERT_NE(argv, nullptr);
  EXPECT_STREQ(argv[0], "");
  EXPECT_STREQ(argv[1], "-a=1");
  EXPECT_STREQ(argv[2], "p q");
  EXPECT_EQ(argv[3], nullptr);
}

TEST(ArgcArgvParser, NoArgumentGivesANullVector) {
  ArgcArgvParser parser;
  int argc = -1;
  const char *const *argv = reinterpret_cast<const char *const *>(&argc);
  parser.get_argc_argv(argc, argv);
  EXPECT_EQ(argc, 0);
  EXPECT_EQ(argv, nullptr);
  parser.parse_line(" ", true, k_delimiters);
  parser.get_argc_argv(argc, argv);
  EXPECT_EQ(argc, 0);
  EXPECT_EQ(argv, nullptr);
}

TEST(ArgcArgvParser, ANewParseReplacesTheArguments) {
  ArgcArgvParser parser;
  parser.parse_line("one two three", true, k_delimiters);
  parser.parse_line("four", false, k_delimiters);
  EXPECT_EQ(parser.use_lexem_list(), (Args{"", "four"}));
  int argc = 0;
  const char *const *argv = nullptr;
  parser.get_argc_argv(argc, argv);
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "four");
}

TEST(ArgcArgvParser, OtherDelimiterSetsAndNullInputs) {
  ArgcArgvParser parser;
  parser.parse_line("a,b;;c d", true, ",;");
  EXPECT_EQ(parser.use_lexem_list(), (Args{"a", "b", "c d"}));
  parser.parse_line("a b", true, nullptr);
  EXPECT_EQ(parser.use_lexem_list(), (Args{"a b"}));
  parser.parse_line(nullptr, false, k_delimiters);
  EXPECT_EQ(parser.use_lexem_list(), (Args{""}));
}

} // namespace
