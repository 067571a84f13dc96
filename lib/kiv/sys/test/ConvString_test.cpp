#include "kiv/sys/ConvString.h"
#include "kiv/sys/Err.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace kiv::sys::test {
namespace {

using kiv::test::LogCapture;
using kiv::test::ScopedEnv;

TEST(ConvString, NativeSetComesFromTheEnvironmentsLocale) {
  {
    ScopedEnv env("LC_ALL", "C.UTF-8");
    EXPECT_EQ(ConvString::get_native_charset(), "UTF-8");
  }
  {
    ScopedEnv env("LC_ALL", "C");
    EXPECT_EQ(ConvString::get_native_charset(), "ANSI_X3.4-1968");
  }
  ScopedEnv env("LC_ALL", "xx_NOWHERE.none");
  EXPECT_EQ(ConvString::get_native_charset(), "ANSI_X3.4-1968");
}

TEST(ConvString, CharacterOutsideTheNativeSetIsReplacedAndReportedUnlessAccepted) {
  ScopedEnv env("LC_ALL", "C");
  LogCapture cap;
  std::string out = "old";
  EXPECT_EQ(ConvString::conv_utf8_string_to_native(out, "caf\xC3\xA9!", false), Err_CANNOT_CONVERT_STRING);
  EXPECT_EQ(out, "caf?!");
  out = "old";
  EXPECT_EQ(ConvString::conv_utf8_string_to_native(out, "caf\xC3\xA9!", true), 0);
  EXPECT_EQ(out, "caf?!");
  EXPECT_EQ(ConvString::conv_utf8_string_to_native(out, "plain", false), 0);
  EXPECT_EQ(out, "plain");
  EXPECT_TRUE(cap.lines().empty());
}

TEST(ConvString, Utf8NativeSetKeepsEveryCharacter) {
  ScopedEnv env("LC_ALL", "C.UTF-8");
  std::string out;
  EXPECT_EQ(ConvString::conv_utf8_string_to_native(out, "caf\xC3\xA9 \xE2\x82\xAC", false), 0);
  EXPECT_EQ(out, "caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(ConvString::conv_native_string_to_utf8(out, "\xF0\x9F\x8E\xB5"), 0);
  EXPECT_EQ(out, "\xF0\x9F\x8E\xB5");
  EXPECT_EQ(ConvString::conv_system_string_to_utf8(out, "sys"), 0);
  EXPECT_EQ(out, "sys");
}

TEST(ConvString, UndecodableSourceIsLoggedAndLeavesTheDestination) {
  struct Case {
    const char *locale;
    const char *src;
    bool to_native;
  };
  const Case cases[] = {
      {"C", "caf\xE9", false},        // not ASCII
      {"C.UTF-8", "caf\xE9", false},  // not UTF-8
      {"C.UTF-8", "a\xFF", true},     // not UTF-8
      {"C", "\xC3", true},            // cut sequence
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.src);
    ScopedEnv env("LC_ALL", c.locale);
    LogCapture cap;
    std::string out = "old";
    const int ret = c.to_native ? ConvString::conv_utf8_string_to_native(out, c.src, true)
                                : ConvString::conv_native_string_to_utf8(out, c.src);
    EXPECT_EQ(ret, Err_CANNOT_CONVERT_STRING);
    EXPECT_EQ(out, "old");
    EXPECT_TRUE(cap.contains("ConvString_conv_multipurpose(): 1st string conversion failed. Returned Windows error code 0x"));
  }
}

TEST(ConvString, EmptyOrNullSourceGivesAnEmptyText) {
  std::string out = "old";
  EXPECT_EQ(ConvString::conv_native_string_to_utf8(out, ""), 0);
  EXPECT_EQ(out, "");
  out = "old";
  EXPECT_EQ(ConvString::conv_utf8_string_to_native(out, nullptr, false), 0);
  EXPECT_EQ(out, "");
}

} // namespace
} // namespace kiv::sys::test
