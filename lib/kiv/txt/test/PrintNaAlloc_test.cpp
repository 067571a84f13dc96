// Shows that formatting into a fixed buffer allocates nothing. The replaced
// operator new serves the whole test program: it is a plain malloc and counts
// only while counting is switched on.

#include "kiv/txt/out/PrintNa.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> nbr_allocs{0};

// Kept out of line so that the compiler does not pair a new expression with
// free() and warn about a mismatch.
[[gnu::noinline]] void *counted_alloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    nbr_allocs.fetch_add(1, std::memory_order_relaxed);
  }
  return std::malloc(size != 0 ? size : 1);
}

[[gnu::noinline]] void release(void *ptr) { std::free(ptr); }

// Counts the allocations made during its lifetime.
class AllocCount {
public:
  AllocCount() {
    nbr_allocs = 0;
    counting = true;
  }
  ~AllocCount() { counting = false; }
  long stop() {
    counting = false;
    return nbr_allocs.load();
  }
};

} // namespace

void *operator new(std::size_t size) {
  void *ptr = counted_alloc(size);
  if (ptr == nullptr) {
    throw std::bad_alloc();
  }
  return ptr;
}
void *operator new[](std::size_t size) { return ::operator new(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return counted_alloc(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return counted_alloc(size); }
void operator delete(void *ptr) noexcept { release(ptr); }
void operator delete[](void *ptr) noexcept { release(ptr); }
void operator delete(void *ptr, std::size_t) noexcept { release(ptr); }
void operator delete[](void *ptr, std::size_t) noexcept { release(ptr); }
void operator delete(void *ptr, const std::nothrow_t &) noexcept { release(ptr); }
void operator delete[](void *ptr, const std::nothrow_t &) noexcept { release(ptr); }

namespace {

using kiv::txt::out::PrintNa;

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
