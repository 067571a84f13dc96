#include "kiv/txt/out/FmtInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using kiv::txt::out::FmtInfo;

int parse(FmtInfo &fmt, const char *txt, std::int32_t v1 = 0, std::int32_t v2 = 0, std::int32_t v3 = 0,
          std::int32_t v4 = 0) {
  const std::int32_t vals[4] = {v1, v2, v3, v4};
  return fmt.parse_options(txt, static_cast<int>(std::strlen(txt)), vals, 4);
}

TEST(FmtInfo, DefaultsMeanNoLimitDecimalAndSixDecimals) {
  const FmtInfo fmt;
  EXPECT_EQ(fmt.get_max_len(), 2147483647);
  EXPECT_FALSE(fmt.has_max_len());
  EXPECT_EQ(fmt.get_base(), 10);
  EXPECT_EQ(fmt.get_nbr_decimals(), 6);
  EXPECT_EQ(fmt.get_group_size(), 0);
  EXPECT_EQ(fmt.get_exp_size(), 0);
  EXPECT_EQ(fmt.get_justify_mode(), FmtInfo::JustifyMode_LEFT);
  EXPECT_EQ(fmt.get_float_mode(), FmtInfo::FloatMode_AUTO);
  EXPECT_EQ(fmt.get_case_mode(), FmtInfo::CaseMode_DEFAULT);
  EXPECT_EQ(fmt.get_sign_mode(), FmtInfo::SignMode_NEG_ONLY);
  EXPECT_EQ(fmt.get_whitespace(), ' ');
  EXPECT_FALSE(fmt.has_zero_trail());
  EXPECT_FALSE(fmt.is_truncated());
}

TEST(FmtInfo, BaseLettersSetTheCaseByTheirOwnCase) {
  const struct {
    const char *txt;
    int base;
    FmtInfo::CaseMode case_mode;
  } case_arr[] = {
      {"b", 2, FmtInfo::CaseMode_LOWER},   {"B", 2, FmtInfo::CaseMode_UPPER},
      {"d", 10, FmtInfo::CaseMode_LOWER},  {"D", 10, FmtInfo::CaseMode_UPPER},
      {"x", 16, FmtInfo::CaseMode_LOWER},  {"X", 16, FmtInfo::CaseMode_UPPER},
      {"Xb", 2, FmtInfo::CaseMode_LOWER},  {"xD", 10, FmtInfo::CaseMode_UPPER},
  };
  for (const auto &c : case_arr) {
    FmtInfo fmt;
    ASSERT_EQ(parse(fmt, c.txt), 0) << c.txt;
    EXPECT_EQ(fmt.get_base(), c.base) << c.txt;
    EXPECT_EQ(fmt.get_case_mode(), c.case_mode) << c.txt;
  }
}

TEST(FmtInfo, LettersWithoutValueAreCaseInsensitiveAndLaterOnesWin) {
  FmtInfo fmt;
  ASSERT_EQ(parse(fmt, "+"), 0);
  EXPECT_EQ(fmt.get_sign_mode(), FmtInfo::SignMode_PLUS);
  ASSERT_EQ(parse(fmt, "-"), 0);
  EXPECT_EQ(fmt.get_sign_mode(), FmtInfo::SignMode_SPACE);

  const struct {
    const char *txt;
    FmtInfo::JustifyMode mode;
  } justify_arr[] = {{"c", FmtInfo::JustifyMode_CENTRE},    {"R", FmtInfo::JustifyMode_RIGHT},
                     {"k", FmtInfo::JustifyMode_LEFT_FILL}, {"rL", FmtInfo::JustifyMode_LEFT},
                     {"Cr", FmtInfo::JustifyMode_RIGHT},    {"K", FmtInfo::JustifyMode_LEFT_FILL}};
  for (const auto &c : justify_arr) {
    FmtInfo f;
    ASSERT_EQ(parse(f, c.txt), 0) << c.txt;
    EXPECT_EQ(f.get_justify_mode(), c.mode) << c.txt;
  }

  FmtInfo f;
  ASSERT_EQ(parse(f, "F"), 0);
  EXPECT_EQ(f.get_float_mode(), FmtInfo::FloatMode_FIXED);
  ASSERT_EQ(parse(f, "vT"), 0);
  EXPECT_TRUE(f.has_zero_trail());
  EXPECT_TRUE(f.is_truncated());
  ASSERT_EQ(parse(f, "O"), 0);
  EXPECT_FALSE(f.has_zero_trail());
}

TEST(FmtInfo, ValuesForWidthDecimalsGroupAndExponent) {
  FmtInfo fmt;
  ASSERT_EQ(parse(fmt, "m16p3s4e2"), 0);
  EXPECT_EQ(fmt.get_max_len(), 16);
  EXPECT_TRUE(fmt.has_max_len());
  EXPECT_EQ(fmt.get_nbr_decimals(), 3);
  EXPECT_EQ(fmt.get_group_size(), 4);
  EXPECT_EQ(fmt.get_float_mode(), FmtInfo::FloatMode_EXP);
  EXPECT_EQ(fmt.get_exp_size(), 2);
  // An exponent value is optional; without one the size goes back to 0.
  ASSERT_EQ(parse(fmt, "G"), 0);
  EXPECT_EQ(fmt.get_float_mode(), FmtInfo::FloatMode_AUTO);
  EXPECT_EQ(fmt.get_exp_size(), 0);
  ASSERT_EQ(parse(fmt, "g3"), 0);
  EXPECT_EQ(fmt.get_exp_size(), 3);
  ASSERT_EQ(parse(fmt, "E!", 5), 0);
  EXPECT_EQ(fmt.get_exp_size(), 5);
  ASSERT_EQ(parse(fmt, "ex"), 0);
  EXPECT_EQ(fmt.get_exp_size(), 0);
  EXPECT_EQ(fmt.get_base(), 16);
}

TEST(FmtInfo, FillCharacterIsTheNextCharacterWhateverItIs) {
  const struct {
    const char *txt;
    char fill;
  } case_arr[] = {{"w0", '0'}, {"W*", '*'}, {"wm", 'm'}, {"w ", ' '}, {"w!", '!'}};
  for (const auto &c : case_arr) {
    FmtInfo fmt;
    ASSERT_EQ(parse(fmt, c.txt), 0) << c.txt;
    EXPECT_EQ(fmt.get_whitespace(), c.fill) << c.txt;
    EXPECT_FALSE(fmt.has_max_len()) << c.txt;
  }
}

TEST(FmtInfo, OptionValuesComeInOrderOrByIndex) {
  FmtInfo fmt;
  ASSERT_EQ(parse(fmt, "m!p!s!", 10, 2, 3, 4), 0);
  EXPECT_EQ(fmt.get_max_len(), 10);
  EXPECT_EQ(fmt.get_nbr_decimals(), 2);
  EXPECT_EQ(fmt.get_group_size(), 3);
  ASSERT_EQ(parse(fmt, "m$4p$1", 10, 2, 3, 4), 0);
  EXPECT_EQ(fmt.get_max_len(), 4);
  EXPECT_EQ(fmt.get_nbr_decimals(), 10);
  // "$" takes a value, so it nests; "!" inside counts as a "!".
  ASSERT_EQ(parse(fmt, "m$$1", 3, 0, 7, 0), 0);
  EXPECT_EQ(fmt.get_max_len(), 7);
  ASSERT_EQ(parse(fmt, "m$!s!", 2, 9, 0, 0), 0);
  EXPECT_EQ(fmt.get_max_len(), 9);
  EXPECT_EQ(fmt.get_group_size(), 9);
}

TEST(FmtInfo, NegativeValuesCountAsZero) {
  FmtInfo fmt;
  ASSERT_EQ(parse(fmt, "m!p!s!", -1, -2, -3, 0), 0);
  EXPECT_EQ(fmt.get_max_len(), 0);
  EXPECT_TRUE(fmt.has_max_len());
  EXPECT_EQ(fmt.get_nbr_decimals(), 0);
  EXPECT_EQ(fmt.get_group_size(), 0);
}

TEST(FmtInfo, IgnoresCharactersThatAreNoOption) {
  FmtInfo fmt;
  ASSERT_EQ(parse(fmt, " 12 zq?r9"), 0);
  EXPECT_EQ(fmt.get_justify_mode(), FmtInfo::JustifyMode_RIGHT);
  EXPECT_FALSE(fmt.has_max_len());
  EXPECT_EQ(fmt.get_base(), 10);
}

TEST(FmtInfo, LargestNumberIsAcceptedOneMoreDigitIsNot) {
  FmtInfo fmt;
  ASSERT_EQ(parse(fmt, "m214748364"), 0);
  EXPECT_EQ(fmt.get_max_len(), 214748364);
  EXPECT_EQ(parse(fmt, "m2147483640"), -1);
  // Below the limit one more digit still fits.
  FmtInfo f2;
  ASSERT_EQ(parse(f2, "m2147483639"), 0);
  EXPECT_EQ(f2.get_max_len(), 2147483639);
  EXPECT_TRUE(f2.has_max_len());
  FmtInfo f3;
  ASSERT_EQ(parse(f3, "m0000000000000000000005"), 0);
  EXPECT_EQ(f3.get_max_len(), 5);
}

TEST(FmtInfo, MalformedOptionsFail) {
  const char *bad_arr[] = {
      "m",          // value missing at the end
      "mr",         // a letter starts no value
      "p",  "s",  "m-3",
      "w",          // fill character missing
      "rw",
      "m$",         // "$" without an index
      "m$0", "m$5", "m$x",
      "m$$9",
      "m!m!m!m!m!", // fifth "!"
      "m99999999999",
      "e$7",
  };
  for (const char *bad : bad_arr) {
    FmtInfo fmt;
    EXPECT_EQ(parse(fmt, bad, 1, 2, 3, 4), -1) << bad;
  }
}

TEST(FmtInfo, ExclamationWithoutOptionValuesFails) {
  FmtInfo fmt;
  EXPECT_EQ(fmt.parse_options("m!", 2, nullptr, 0), -1);
  EXPECT_EQ(fmt.parse_options("m$1", 3, nullptr, 0), -1);
  EXPECT_EQ(fmt.parse_options("r", 1, nullptr, 0), 0);
}

TEST(FmtInfo, ReadsOnlyTheGivenLength) {
  FmtInfo fmt;
  // The options end before "%"; what follows must not be read.
  ASSERT_EQ(fmt.parse_options("m12%m3", 3, nullptr, 0), 0);
  EXPECT_EQ(fmt.get_max_len(), 12);
  FmtInfo f2;
  EXPECT_EQ(f2.parse_options("m12", 1, nullptr, 0), -1);
  FmtInfo f3;
  EXPECT_EQ(f3.parse_options("w0", 1, nullptr, 0), -1);
}

} // namespace
