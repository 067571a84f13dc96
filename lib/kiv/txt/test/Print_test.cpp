#include "kiv/txt/out/Print.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using kiv::txt::out::Print;
using kiv::txt::out::PrintInterface;

std::string str(const Print &p) { return static_cast<const std::string &>(p); }

// A device that records how output reaches it.
class RecordingDevice : public PrintInterface {
public:
  std::string text;
  int nbr_begin = 0;
  int nbr_end = 0;
  int nbr_reset = 0;

protected:
  void do_print_begin() override {
    ++nbr_begin;
    text.clear();
  }
  void do_print_char(char c) override { text.push_back(c); }
  void do_print_end() override { ++nbr_end; }
  void do_reset() override {
    ++nbr_reset;
    text.clear();
  }
  bool do_is_truncated() const override { return false; }
  std::int32_t do_get_string_len() const override { return static_cast<std::int32_t>(text.size()); }
};

struct FormatCase {
  const char *fmt;
  std::function<void(PrintInterface &)> give_args;
  const char *expected;
};

void no_args(PrintInterface &) {}

const std::vector<FormatCase> format_cases = {
    // Placeholders, order and repetition
    {"%2% and %1%", [](PrintInterface &p) { p.arg("a").arg("b"); }, "b and a"},
    {"%1%%1%", [](PrintInterface &p) { p.arg("x"); }, "xx"},
    {"<%1%|%1m3r%>", [](PrintInterface &p) { p.arg(5); }, "<5|  5>"},
    {"Value", [](PrintInterface &p) { p.arg(1); }, "Value"},
    {"", no_args, ""},
    {"a%0%b", no_args, "ab"},
    {"a%0%b%1%", [](PrintInterface &p) { p.arg(1); }, "ab1"},
    {"%001%", [](PrintInterface &p) { p.arg(3); }, "3"},
    // Percent signs
    {"100%%", no_args, "100%"},
    {"100%", no_args, ""},
    {"50% off", no_args, "50% off"},
    {"a%b", no_args, "a%b"},
    {"%%1%%", no_args, "%1%"},
    // Malformed formats render nothing
    {"%65%", [](PrintInterface &p) { p.arg(1); }, ""},
    {"%99999999999999999999999%", [](PrintInterface &p) { p.arg(1); }, ""},
    {"x%1", [](PrintInterface &p) { p.arg(1); }, ""},
    {"x%1m3", [](PrintInterface &p) { p.arg(1); }, ""},
    {"%x%", no_args, ""},
    // Integers
    {"%1m8rw0X%", [](PrintInterface &p) { p.arg(255); }, "000000FF"},
    {"%1x%", [](PrintInterface &p) { p.arg(255); }, "ff"},
    {"%1X%", [](PrintInterface &p) { p.arg(48879); }, "BEEF"},
    {"%1%", [](PrintInterface &p) { p.arg(255); }, "255"},
    {"%1b%", [](PrintInterface &p) { p.arg(5); }, "101"},
    {"%1m8rw0b%", [](PrintInterface &p) { p.arg(5); }, "00000101"},
    {"%1%", [](PrintInterface &p) { p.arg(0); }, "0"},
    {"%1m6r%", [](PrintInterface &p) { p.arg(-42); }, "   -42"},
    {"%1m6rw0%", [](PrintInterface &p) { p.arg(-42); }, "-00042"},
    {"%1m5rw*%", [](PrintInterface &p) { p.arg(-7); }, "***-7"},
    {"%1m5c%", [](PrintInterface &p) { p.arg(42); }, " 42  "},
    {"%1m5k%", [](PrintInterface &p) { p.arg(-1); }, "-1   "},
    {"%1m5%", [](PrintInterface &p) { p.arg(42); }, "42"},
    {"%1m2%", [](PrintInterface &p) { p.arg(123); }, "#"},
    {"%1m2r%", [](PrintInterface &p) { p.arg(123); }, "##"},
    {"%1m2c%", [](PrintInterface &p) { p.arg(-10); }, "##"},
    {"%1m3%", [](PrintInterface &p) { p.arg(-42); }, "-42"},
    {"%1s3%", [](PrintInterface &p) { p.arg(1234567); }, "1 234 567"},
    {"%1s3%", [](PrintInterface &p) { p.arg(123); }, "123"},
    {"%1s2%", [](PrintInterface &p) { p.arg(-12345); }, "-1 23 45"},
    {"%1m9rw0s3%", [](PrintInterface &p) { p.arg(1234); }, "0 001 234"},
    {"%1m10rw0s3%", [](PrintInterface &p) { p.arg(-1234); }, "-0 001 234"},
    {"%1m8rw0s3%", [](PrintInterface &p) { p.arg(123456); }, " 123 456"},
    {"%1m9rs3%", [](PrintInterface &p) { p.arg(1234); }, "    1 234"},
    {"%1+%", [](PrintInterface &p) { p.arg(0); }, "+0"},
    {"%1+%", [](PrintInterface &p) { p.arg(-3); }, "-3"},
    {"%1-%", [](PrintInterface &p) { p.arg(5); }, " 5"},
    {"%1m4rw0+%", [](PrintInterface &p) { p.arg(5); }, "+005"},
    {"%1%", [](PrintInterface &p) { p.arg(std::numeric_limits<std::int64_t>::min()); }, "-9223372036854775808"},
    {"%1x%", [](PrintInterface &p) { p.arg(std::numeric_limits<std::int64_t>::min()); }, "-8000000000000000"},
    {"%1%", [](PrintInterface &p) { p.arg(std::numeric_limits<std::uint64_t>::max()); }, "-1"},
    {"%1%", [](PrintInterface &p) { p.arg(4294967295U); }, "4294967295"},
    {"%1%", [](PrintInterface &p) { p.arg(static_cast<unsigned long>(4294967296UL)); }, "4294967296"},
    // Option values
    {"%1m!r%", [](PrintInterface &p) { p.arg(7, 5, 0, 0, 0); }, "    7"},
    {"%1m$2r%", [](PrintInterface &p) { p.arg(7, 0, 3, 0, 0); }, "  7"},
    {"%1m$$1r%", [](PrintInterface &p) { p.arg(7, 2, 4, 0, 0); }, "   7"},
    {"%1m$!r%", [](PrintInterface &p) { p.arg(7, 3, 0, 6, 0); }, "     7"},
    {"%1m!m!m!m!r%", [](PrintInterface &p) { p.arg(7, 9, 9, 9, 3); }, "  7"},
    {"%1m!r%", [](PrintInterface &p) { p.arg(7, -5, 0, 0, 0); }, ""},
    {"%1m!%", [](PrintInterface &p) { p.arg("abc", -5, 0, 0, 0); }, ""},
    {"%1m!rw0%", [](PrintInterface &p) { p.arg(7, 3, 0, 0, 0); }, "007"},
    // Bad options: the placeholder renders nothing, the rest is written
    {"[%1m%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1m3rw%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1mx%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1m$%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1m$0%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1m$5%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1m!m!m!m!m!%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    {"[%1m2147483640%]", [](PrintInterface &p) { p.arg(7); }, "[]"},
    // Ignored characters
    {"%1q 9%", [](PrintInterface &p) { p.arg(5); }, "5"},
    {"%1 m3 r%", [](PrintInterface &p) { p.arg(5); }, "  5"},
    {"%1m3rl%", [](PrintInterface &p) { p.arg(5); }, "5"},
    {"%1XM4R%", [](PrintInterface &p) { p.arg(255); }, "  FF"},
    // Strings
    {"%1m3%", [](PrintInterface &p) { p.arg("abcdef"); }, "abc"},
    {"%1m3r%", [](PrintInterface &p) { p.arg("abcdef"); }, "def"},
    {"%1m4c%", [](PrintInterface &p) { p.arg("abcdef"); }, "bcde"},
    {"%1m3c%", [](PrintInterface &p) { p.arg("abcdef"); }, "bcd"},
    {"%1m5k%", [](PrintInterface &p) { p.arg("ab"); }, "ab   "},
    {"%1m5c%", [](PrintInterface &p) { p.arg("ab"); }, " ab  "},
    {"%1m5rw.%", [](PrintInterface &p) { p.arg("ab"); }, "...ab"},
    {"%1m5%", [](PrintInterface &p) { p.arg("ab"); }, "ab"},
    {"%1m0%", [](PrintInterface &p) { p.arg("ab"); }, ""},
    {"%1X%", [](PrintInterface &p) { p.arg("aBc-1"); }, "ABC-1"},
    {"%1x%", [](PrintInterface &p) { p.arg("aBc-1"); }, "abc-1"},
    {"%1%", [](PrintInterface &p) { p.arg(static_cast<const char *>(nullptr)); }, ""},
    {"%1m3r%", [](PrintInterface &p) { p.arg(static_cast<const char *>(nullptr)); }, "   "},
    // Type names
    {"%1%", [](PrintInterface &p) { p.arg(typeid(int)); }, "int"},
    {"%1%", [](PrintInterface &p) { p.arg(typeid(Print)); }, "kiv::txt::out::Print"},
    {"%1m4%", [](PrintInterface &p) { p.arg(typeid(Print)); }, "kiv:"},
    // Addresses
    {"%1x%", [](PrintInterface &p) { p.arg(reinterpret_cast<const void *>(0x1234)); }, "1234"},
    {"%1%", [](PrintInterface &p) { p.arg(reinterpret_cast<const void *>(0x1234)); }, "4660"},
    // Floating point goes through the float renderer
    {"%1%", [](PrintInterface &p) { p.arg(1.5); }, "1.5"},
    {"%1%", [](PrintInterface &p) { p.arg(0.25L); }, "0.25"},
    {"%1%", [](PrintInterface &p) { p.arg(-2.0f); }, "-2"},
};

TEST(PrintFormat, RendersTheTableOfFormats) {
  for (const FormatCase &c : format_cases) {
    Print p;
    p.print(c.fmt);
    c.give_args(p);
    EXPECT_EQ(str(p), c.expected) << "format: " << c.fmt;
  }
}

TEST(PrintFormat, BinaryOfLargestInt64HasSixtyThreeOnes) {
  Print p;
  p.print("%1b%").arg(std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(str(p), std::string(63, '1'));
}

TEST(PrintFormat, WideFieldFillsToItsMaximumAndRejectsOneDigitMore) {
  Print p;
  p.print("%1m100r%").arg(7);
  EXPECT_EQ(str(p), std::string(99, ' ') + "7");
  p.print("[%1m214748364%]").arg(7);
  EXPECT_EQ(str(p), "[7]");
}

TEST(PrintFormat, SixtyFourthArgumentIsTheLastOne) {
  Print p;
  p.print("%64%/%1%");
  for (int i = 1; i <= 63; ++i) {
    p.arg(i);
    EXPECT_EQ(str(p), "");
  }
  p.arg(64);
  EXPECT_EQ(str(p), "64/1");
}

TEST(PrintFormat, SixtyFifthArgumentIsIgnored) {
  RecordingDevice dev;
  dev.print("%64%");
  for (int i = 1; i <= 64; ++i) {
    dev.arg(i);
  }
  ASSERT_EQ(dev.text, "64");
  ASSERT_EQ(dev.nbr_end, 1);
  for (int i = 65; i <= 70; ++i) {
    dev.arg(i);
  }
  EXPECT_EQ(dev.text, "64");
  EXPECT_EQ(dev.nbr_end, 1);
}

TEST(PrintFormat, IntegerOverloadsOfEveryWidthResolve) {
  Print p;
  const std::int64_t i64 = -5;
  const std::uint64_t u64 = 5;
  const long long ll = -6;
  const unsigned long long ull = 6;
  const long l = -7;
  const unsigned long ul = 7;
  const unsigned u = 8;
  const short s = -9;
  const char c = 'A';
  const std::int32_t i32 = -10;
  const std::uint32_t u32 = 10;
  p.print("%1% %2% %3% %4% %5% %6% %7% %8% %9% %10% %11%")
      .arg(i64).arg(u64).arg(ll).arg(ull).arg(l).arg(ul).arg(u).arg(s).arg(c).arg(i32).arg(u32);
  EXPECT_EQ(str(p), "-5 5 -6 6 -7 7 8 -9 65 -10 10");
}

TEST(PrintFormat, CharArraysRenderAsText) {
  Print p;
  char buf[8] = "buf";
  const char cbuf[] = "cbuf";
  p.print("%1% %2%").arg(buf).arg(cbuf);
  EXPECT_EQ(str(p), "buf cbuf");
}

TEST(PrintFormat, NonFiniteFloatRaisesOutOfArg) {
  const double bad_arr[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double bad : bad_arr) {
    Print p;
    try {
      p.print("v=%1%").arg(bad);
      ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error &e) {
      EXPECT_STREQ(e.what(), "kiv::math::FloatMultiPrec::from_dbl(): provided data is NaN");
    }
    // The formatter stays usable.
    p.print("%1%").arg(3);
    EXPECT_EQ(str(p), "3");
  }
}

TEST(PrintOutput, CatAppendsToTheSameOutput) {
  RecordingDevice dev;
  dev.print("a%1%").arg(1);
  dev.cat(" b%1%").arg(2);
  EXPECT_EQ(dev.text, "a1 b2");
  EXPECT_EQ(dev.nbr_begin, 1);
  EXPECT_EQ(dev.nbr_end, 2);
}

TEST(PrintOutput, CatWithoutEarlierOutputBeginsOne) {
  RecordingDevice dev;
  dev.cat("x%1%").arg(1);
  EXPECT_EQ(dev.text, "x1");
  EXPECT_EQ(dev.nbr_begin, 1);
  EXPECT_EQ(dev.nbr_end, 1);
}

TEST(PrintOutput, FormatWithoutPlaceholdersIsWrittenAtOnce) {
  RecordingDevice dev;
  dev.print("plain");
  EXPECT_EQ(dev.text, "plain");
  EXPECT_EQ(dev.nbr_end, 1);
  dev.arg(1).arg(2);
  EXPECT_EQ(dev.text, "plain");
  EXPECT_EQ(dev.nbr_end, 1);
}

TEST(PrintOutput, NothingIsWrittenUntilTheLastNeededArgument) {
  RecordingDevice dev;
  dev.print("%1%-%3%");
  dev.arg(1).arg(2);
  EXPECT_EQ(dev.text, "");
  EXPECT_EQ(dev.nbr_begin, 0);
  dev.arg(3);
  EXPECT_EQ(dev.text, "1-3");
  dev.arg(4);
  EXPECT_EQ(dev.nbr_end, 1);
}

TEST(PrintOutput, PrintWithTooFewArgumentsLeavesTheDeviceEmpty) {
  Print p;
  p.print("old");
  ASSERT_EQ(str(p), "old");
  p.print("new %1% %2%").arg(1);
  EXPECT_EQ(str(p), "");
}

TEST(PrintOutput, CatWithTooFewArgumentsKeepsTheEarlierOutput) {
  Print p;
  p.print("old");
  p.cat(" %1% %2%").arg(1);
  EXPECT_EQ(str(p), "old");
  p.arg(2);
  EXPECT_EQ(str(p), "old 1 2");
}

TEST(PrintOutput, MalformedFormatEmptiesTheOutputAndIgnoresLaterArguments) {
  const char *bad_arr[] = {"tail%", "%1", "%2m3", "%65%"};
  for (const char *bad : bad_arr) {
    Print p;
    p.print("earlier");
    p.cat(bad);
    EXPECT_EQ(str(p), "") << bad;
    p.arg(1).arg(2);
    EXPECT_EQ(str(p), "") << bad;
    p.print(bad);
    p.arg(1).arg(2);
    EXPECT_EQ(str(p), "") << bad;
  }
}

TEST(PrintOutput, NullFormatWritesAnEmptyText) {
  RecordingDevice dev;
  dev.print(nullptr);
  EXPECT_EQ(dev.text, "");
  EXPECT_EQ(dev.nbr_end, 1);
}

TEST(PrintOutput, ResetForgetsFormatAndOutput) {
  Print p;
  p.print("abc %1%");
  p.reset();
  p.arg(1);
  EXPECT_EQ(str(p), "");
  p.print("abc");
  EXPECT_EQ(p.get_string_len(), 3);
  p.reset();
  EXPECT_EQ(str(p), "");
  EXPECT_EQ(p.get_string_len(), 0);
  EXPECT_FALSE(p.is_truncated());
}

TEST(PrintOutput, PrintStartsOverAfterCat) {
  RecordingDevice dev;
  dev.print("a");
  dev.cat("b");
  dev.print("c");
  EXPECT_EQ(dev.text, "c");
  EXPECT_EQ(dev.nbr_begin, 2);
}

} // namespace
