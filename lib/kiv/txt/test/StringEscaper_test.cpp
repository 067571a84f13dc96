#include "kiv/txt/Err.h"
#include "kiv/txt/StringEscaper.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::txt {
namespace {

using Escaper = StringEscaper<char, 32, 126>;

struct EscCase {
  std::string raw;
  std::string escaped;
};

TEST(StringEscaper, EscapesControlBytesTheEscapeCharacterAndBytesAboveTheRange) {
  const EscCase cases[] = {
      {"", ""},
      {"plain text ~!", "plain text ~!"},
      {"a\nb", "a\\nb"},
      {"\t\r", "\\t\\r"},
      {"\\", "\\\\"},
      {"caf\xE9", "caf\\xE9"},
      {std::string("\0", 1), "\\x00"},
      {"\x1F\x7F\xFF", "\\x1F\\x7F\\xFF"},
      {"line\n\\\xE9", "line\\n\\\\\\xE9"},
  };
  const Escaper esc('\\');
  for (const EscCase &c : cases) {
    SCOPED_TRACE(c.escaped);
    std::string out = "old";
    esc.escape_str(out, c.raw);
    EXPECT_EQ(out, c.escaped);
    std::string back = "old";
    EXPECT_EQ(esc.unescape_str(back, out), 0);
    EXPECT_EQ(back, c.raw);
  }
}

TEST(StringEscaper, EveryByteRoundTripsAndTheEscapedFormIsPrintable) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all.push_back(char(b));
  }
  const Escaper esc('\\');
  const std::string escaped = esc.escape_str(all);
  for (const char c : escaped) {
    EXPECT_GE(static_cast<unsigned char>(c), 32);
    EXPECT_LE(static_cast<unsigned char>(c), 126);
  }
  std::string back;
  EXPECT_EQ(esc.unescape_str(back, escaped), 0);
  EXPECT_EQ(back, all);
}

TEST(StringEscaper, AdditionalCharactersAreEscapedAsHexadecimal) {
  const Escaper esc('\\', "/%");
  EXPECT_EQ(esc.escape_str("a/b%c"), "a\\x2Fb\\x25c");
  EXPECT_FALSE(esc.is_escaped_char_valid('/'));
  EXPECT_FALSE(esc.is_escaped_char_valid('\\'));
  EXPECT_FALSE(esc.is_escaped_char_valid('\n'));
  EXPECT_FALSE(esc.is_escaped_char_valid(char(0xE9)));
  EXPECT_TRUE(esc.is_escaped_char_valid('a'));
  EXPECT_TRUE(esc.is_escaped_char_valid(' '));
  EXPECT_TRUE(esc.is_escaped_char_valid('~'));
}

TEST(StringEscaper, UnescapeAcceptsLowerCaseHexadecimal) {
  const Escaper esc('\\');
  std::string out;
  EXPECT_EQ(esc.unescape_str(out, "\\xe9\\x0a"), 0);
  EXPECT_EQ(out, "\xE9\n");
}

struct BadCase {
  std::string escaped;
  int err;
  std::string decoded; // what came before the fault
};

TEST(StringEscaper, BrokenSequencesStopTheScanAndKeepWhatWasDecoded) {
  const BadCase cases[] = {
      {"ab\\q", Err_INVALID_ESC_SEQ, "ab"},
      {"ab\\qcd", Err_INVALID_ESC_SEQ, "ab"},
      {"ab\\", Err_TRUNCATED_ESC_SEQ, "ab"},
      {"\\n\\x", Err_TRUNCATED_ESC_SEQ, "\n"},
      {"\\x4", Err_TRUNCATED_ESC_SEQ, ""},
      {"x\\xG1", Err_INVALID_ESC_SEQ, "x"},
      {"x\\x1G", Err_INVALID_ESC_SEQ, "x"},
      {"\\X41", Err_INVALID_ESC_SEQ, ""},
  };
  const Escaper esc('\\');
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.escaped);
    std::string out = "old";
    EXPECT_EQ(esc.unescape_str(out, c.escaped), c.err);
    EXPECT_EQ(out, c.decoded);
  }
}

TEST(StringEscaper, AnotherEscapeCharacterWorksTheSameWay) {
  const StringEscaper<char, 32, 126> esc('%');
  EXPECT_EQ(esc.escape_str("50%\n\\"), "50%%%n\\");
  std::string out;
  EXPECT_EQ(esc.unescape_str(out, "50%%%n\\%x41"), 0);
  EXPECT_EQ(out, "50%\n\\A");
}

} // namespace
} // namespace kiv::txt
