// Shows that formatting into a fixed buffer allocates nothing.

#include "kiv/txt/out/PrintNa.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <new>

namespace {

using kiv::txt::out::PrintNa;
using AllocCount = kiv::test::AllocCounter;

TEST(PrintNaAlloc, CounterSeesAnAllocation) {
  AllocCount count;
  // A direct call: a new expression may be optimised away.
  void *volatile ptr = ::operator new(sizeof(int));
  const long n = count.stop();
  ::operator delete(ptr);
  EXPECT_EQ(n, 1);
}

TEST(PrintNaAlloc, IntegerAndTextAllocateNothing) {
  char buf[256];
  const char *txt = "text";
  AllocCount count;
  {
    PrintNa p(buf, sizeof(buf) - 1);
    p.print("%1% [%2%] %1m12rw0s3X% %2m8r% %3% %4%").arg(-1234567).arg(txt).arg(42U).arg(7L);
    p.cat(" and %1m2%").arg(12345);
  }
  const long n = count.stop();
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(buf, "-1234567 [text] -000 12D 687     text 42 7 and #");
}

TEST(PrintNaAlloc, TruncatedOutputAllocatesNothing) {
  char buf[8];
  AllocCount count;
  PrintNa p(buf, sizeof(buf) - 1);
  p.print("%1% %2%").arg("a long text that does not fit").arg(99);
  const long n = count.stop();
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(buf, "a long ");
}

TEST(PrintNaAlloc, FloatingPointAllocatesNothing) {
  char buf[64];
  AllocCount count;
  {
    PrintNa p(buf, sizeof(buf) - 1);
    p.print("%1% %2%").arg(1.5).arg(-0.25L);
  }
  const long n = count.stop();
  EXPECT_EQ(n, 0);
  EXPECT_STREQ(buf, "1.5 -0.25");
}

} // namespace
