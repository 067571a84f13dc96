#include "kiv/txt/uri/CharInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::txt::uri::CharInfo;

TEST(UriCharInfo, EveryByteFallsInItsClass) {
  const std::string unreserved = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  const std::string gen = ":/?#[]@";
  const std::string sub = "!$&'()*+,;=";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    int expected = CharInfo::CharType_INVALID;
    if (unreserved.find(c) != std::string::npos) {
      expected = CharInfo::CharType_UNRESERVED;
    } else if (gen.find(c) != std::string::npos) {
      expected = CharInfo::CharType_GEN_DELIM;
    } else if (sub.find(c) != std::string::npos) {
      expected = CharInfo::CharType_SUB_DELIM;
    }
    SCOPED_TRACE(b);
    EXPECT_EQ(CharInfo::get_type(c), expected);
    EXPECT_EQ(CharInfo::is_valid(c), expected != CharInfo::CharType_INVALID);
    EXPECT_EQ(CharInfo::is_unreserved(c), expected == CharInfo::CharType_UNRESERVED);
    EXPECT_EQ(CharInfo::is_gen_delim(c), expected == CharInfo::CharType_GEN_DELIM);
    EXPECT_EQ(CharInfo::is_sub_delim(c), expected == CharInfo::CharType_SUB_DELIM);
    EXPECT_EQ(CharInfo::is_reserved(c),
              expected == CharInfo::CharType_GEN_DELIM || expected == CharInfo::CharType_SUB_DELIM);
  }
}

TEST(UriCharInfo, SpacePercentAndHighBytesAreNotAllowed) {
  for (const char c : {' ', '%', '"', '\0', '\x7F', '\x80', '\xFF'}) {
    EXPECT_EQ(CharInfo::get_type(c), CharInfo::CharType_INVALID) << static_cast<int>(c);
  }
}

} // namespace
