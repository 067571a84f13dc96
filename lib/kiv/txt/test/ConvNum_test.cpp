#include "kiv/txt/Err.h"
#include "kiv/txt/utf8/ConvNum.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kiv::txt::utf8::ConvNum;

TEST(ConvNumStrToInt64, SkipsUnicodeSeparatorsAndControlsFirst) {
  const struct {
    const char *txt;
    bool ok;
    int64_t val;
    long stop;
  } case_arr[] = {
    {"\xC2\xA0\xE2\x80\x83-42x", true, -42, 8},  // no-break space, em space
    {"\xE2\x80\x8B" "123", true, 123, 6},          // zero-width space (a format character)
    {"\x01\x7F\t 7", true, 7, 5},                  // controls
    {"\xE3\x80\x80+9", true, 9, 5},                // ideographic space
    {"\xC3\xA9" "5", false, 0, 0},                 // a letter ends the white space
    {"\xFF" "5", false, 0, 0},                     // so does a byte that starts no character
    {"  9223372036854775808", false, INT64_MAX, 21},
    {"ff", false, 0, 0},                           // no digit of base 10
    {"", false, 0, 0},
  };
  for (const auto &c : case_arr) {
    int64_t val = -99;
    long stop = -1;
    EXPECT_EQ(ConvNum::conv_str_to_int64(val, c.txt, 10, &stop), c.ok) << c.txt;
    EXPECT_EQ(val, c.val) << c.txt;
    EXPECT_EQ(stop, c.stop) << c.txt;
  }
  int64_t val = 0;
  EXPECT_TRUE(ConvNum::conv_str_to_int64(val, "\xC2\xA0" "Ff", 16));
  EXPECT_EQ(val, 255);
}

TEST(ConvNumStrToInt64, DirectFormReturnsTheValue) {
  EXPECT_EQ(ConvNum::conv_str_to_int64("\xE3\x80\x80-17", 10), -17);
  EXPECT_EQ(ConvNum::conv_str_to_int64("abc", 10), 0);
  EXPECT_EQ(ConvNum::conv_str_to_int64("-99999999999999999999", 10), INT64_MIN);
  EXPECT_EQ(ConvNum::conv_str_to_int64("101", 2), 5);
}

TEST(ConvNumInt64ToStr, WritesSignDigitsAndTerminatingZero) {
  const struct {
    int64_t val;
    long len;
    int base;
    const char *expected;
  } case_arr[] = {
    {-255, 3, 16, "-FF"},
    {0, 1, 10, "0"},
    {35, 1, 36, "Z"},
    {5, 3, 2, "101"},
    {INT64_MAX, 19, 10, "9223372036854775807"},
    {INT64_MIN, 20, 10, "-9223372036854775808"},
    {INT64_MIN, 17, 16, "-8000000000000000"},
    {42, 100, 10, "42"},
  };
  for (const auto &c : case_arr) {
    char buf[128];
    std::memset(buf, 'x', sizeof(buf));
    EXPECT_EQ(ConvNum::conv_int64_to_str(buf, c.val, c.len, c.base), 0) << c.expected;
    EXPECT_STREQ(buf, c.expected);
  }
  char buf[8];
  std::memset(buf, 'x', sizeof(buf));
  ASSERT_EQ(ConvNum::conv_int64_to_str(buf, -255, 3, 16), 0);
  EXPECT_EQ(std::string(buf, 5), std::string("-FF\0x", 5)); // four bytes written
}

TEST(ConvNumInt64ToStr, TooSmallBufferIsReportedAndLeftUntouched) {
  const struct {
    int64_t val;
    long len;
    int base;
  } case_arr[] = {
    {-255, 2, 16},
    {0, 0, 10},
    {INT64_MIN, 19, 10},
    {-1, 1, 10},
  };
  for (const auto &c : case_arr) {
    char buf[32];
    std::memset(buf, 'x', sizeof(buf));
    kiv::test::LogCapture cap;
    EXPECT_EQ(ConvNum::conv_int64_to_str(buf, c.val, c.len, c.base), kiv::txt::Err_BUFFER_TOO_SMALL);
    EXPECT_EQ(kiv::txt::Err_BUFFER_TOO_SMALL, -3499);
    EXPECT_EQ(std::string(buf, sizeof(buf)), std::string(sizeof(buf), 'x'));
    // Every case is one character short.
    EXPECT_TRUE(cap.contains("ConvNum::conv_int64_to_str(): Buffer too small (" + std::to_string(c.len + 1) +
                             " characters needed, " + std::to_string(c.len) + " available)."))
        << c.val;
  }
}

} // namespace
