#include "kiv/txt/out/PrintNa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

using kiv::txt::out::PrintNa;

TEST(PrintNa, CutsAtTheMaximumAndReportsTheWholeLength) {
  char buf[16];
  std::memset(buf, 'Z', sizeof(buf));
  PrintNa p(buf, 4);
  p.print("abcdef");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_TRUE(p.is_truncated());
  EXPECT_EQ(p.get_string_len(), 6);
  // Nothing past the terminating zero is touched.
  for (int i = 5; i < 16; ++i) {
    EXPECT_EQ(buf[i], 'Z') << i;
  }
}

TEST(PrintNa, CutsArgumentsLikeLiteralText) {
  char buf[5];
  PrintNa p(buf, sizeof(buf) - 1);
  p.print("%1%").arg("abcdef");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_TRUE(p.is_truncated());
  EXPECT_EQ(p.get_string_len(), 6);
}

TEST(PrintNa, TextOfExactlyTheMaximumIsNotTruncated) {
  char buf[5];
  PrintNa p(buf, 4);
  p.print("%1%cd").arg("ab");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_FALSE(p.is_truncated());
  EXPECT_EQ(p.get_string_len(), 4);
}

TEST(PrintNa, CatAppendsAndTerminatesAfterEachWrite) {
  char buf[32];
  PrintNa p(buf, sizeof(buf) - 1);
  p.print("a%1%").arg(1);
  EXPECT_STREQ(buf, "a1");
  p.cat(" b%1%").arg(2);
  EXPECT_STREQ(buf, "a1 b2");
  EXPECT_EQ(p.get_string_len(), 5);
  // Waiting for an argument keeps what is there.
  p.cat(" c%1%");
  EXPECT_STREQ(buf, "a1 b2");
}

TEST(PrintNa, CatPastTheMaximumKeepsCountingAndStaysTerminated) {
  char buf[4];
  PrintNa p(buf, 3);
  p.print("ab");
  p.cat("cd");
  p.cat("ef");
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(p.get_string_len(), 6);
  EXPECT_TRUE(p.is_truncated());
}

TEST(PrintNa, PrintWaitingForArgumentsLeavesAnEmptyText) {
  char buf[16];
  PrintNa p(buf, 15);
  p.print("old");
  p.print("%1% %2%").arg(1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(p.get_string_len(), 0);
}

TEST(PrintNa, ResetLeavesAnEmptyText) {
  char buf[16];
  PrintNa p(buf, 15);
  p.print("abc");
  p.reset();
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(p.get_string_len(), 0);
  EXPECT_FALSE(p.is_truncated());
}

TEST(PrintNa, ZeroMaximumHoldsOnlyTheTerminatingZero) {
  char buf[2] = {'Z', 'Z'};
  PrintNa p(buf, 0);
  p.print("abc");
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(buf[1], 'Z');
  EXPECT_TRUE(p.is_truncated());
  EXPECT_EQ(p.get_string_len(), 3);
}

TEST(PrintNa, NegativeMaximumNeverWritesBeforeTheBuffer) {
  char mem[4] = {'Z', 'Z', 'Z', 'Z'};
  PrintNa p(mem + 1, -5);
  p.print("abc");
  EXPECT_EQ(mem[0], 'Z');
  EXPECT_EQ(mem[1], '\0');
  EXPECT_EQ(mem[2], 'Z');
  EXPECT_TRUE(p.is_truncated());
  EXPECT_EQ(p.get_string_len(), 3);
}

TEST(PrintNa, NullBufferOnlyCounts) {
  PrintNa p(nullptr, 10);
  p.print("abc%1%").arg(12);
  p.reset();
  p.print("abc");
  EXPECT_TRUE(p.is_truncated());
  EXPECT_EQ(p.get_string_len(), 3);
}

TEST(PrintNa, FloatErrorLeavesTheBufferTerminated) {
  char buf[16];
  std::memset(buf, 'Z', sizeof(buf));
  PrintNa p(buf, 15);
  EXPECT_THROW(p.print("ab%1%cd").arg(std::nan("")), std::runtime_error);
  EXPECT_STREQ(buf, "ab");
}

} // namespace
