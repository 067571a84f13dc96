// Counts heap allocations made while writing monitor entries. This file
// replaces the global allocation functions of the whole test program; they
// count only while counting_flag is set.

#include "kiv/mon/Monitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<bool> counting_flag{false};
std::atomic<long> alloc_count{0};

// Kept out of line so that the compiler does not pair a new expression with
// free() and warn about a mismatch.
[[gnu::noinline]] void *counted_alloc(std::size_t size) {
  if (counting_flag.load(std::memory_order_relaxed)) {
    alloc_count.fetch_add(1, std::memory_order_relaxed);
  }
  void *ptr = std::malloc(size == 0 ? 1 : size);
  if (ptr == nullptr) {
    throw std::bad_alloc();
  }
  return ptr;
}

[[gnu::noinline]] void release(void *ptr) { std::free(ptr); }

} // namespace

void *operator new(std::size_t size) { return counted_alloc(size); }
void *operator new[](std::size_t size) { return counted_alloc(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return counted_alloc(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *ptr) noexcept { release(ptr); }
void operator delete[](void *ptr) noexcept { release(ptr); }
void operator delete(void *ptr, std::size_t) noexcept { release(ptr); }
void operator delete[](void *ptr, std::size_t) noexcept { release(ptr); }
void operator delete(void *ptr, const std::nothrow_t &) noexcept { release(ptr); }
void operator delete[](void *ptr, const std::nothrow_t &) noexcept { release(ptr); }

namespace {

using kiv::mon::Monitor;

TEST(MonitorAlloc, writing_entries_allocates_nothing) {
  Monitor &mon = Monitor::use_instance();
  const std::string long_msg(1000, 'm');

  // The counter sees allocations at all (a direct call: a new expression
  // may be optimised away).
  counting_flag = true;
  void *volatile control = ::operator new(sizeof(int));
  counting_flag = false;
  ::operator delete(control);
  ASSERT_GT(alloc_count.load(), 0);

  alloc_count = 0;
  counting_flag = true;
  // More than a whole round of the ring.
  for (int i = 0; i < 1200; ++i) {
    mon.write(Monitor::thread_self(), Monitor::counter(), "writer", long_msg.c_str());
    mon.write_na(Monitor::thread_self(), Monitor::counter(), "writer_na", "literal");
  }
  counting_flag = false;
  EXPECT_EQ(alloc_count.load(), 0);
}

} // namespace
