// Counts heap allocations made while logging. This file replaces the global
// allocation functions of the whole test program; they count only while
// counting_flag is set.

#include "kiv/odbg/LogMgr.h"
#include "kiv/util/LogMgr.h"
#include "test_support/TempDir.h"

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

using kiv::odbg::Debugger;
using kiv::odbg::LogMgr;

TEST(LogAlloc, rendering_and_queuing_a_line_allocates_nothing) {
  kiv::test::TempDir dir;
  kiv::util::LogMgr::force_destroy();
  LogMgr::create_as_syslog("");
  LogMgr::create_as_util(LogMgr::Config());
  ASSERT_EQ(kiv::util::LogMgr::use_instance().open_file(dir / "log.txt"), 0);
  LogMgr &mgr = LogMgr::use_instance();
  mgr.write(Debugger::Level_INFO, "warm-up", "f", "", 1);

  // The counter sees allocations at all (a direct call: a new expression
  // may be optimised away).
  counting_flag = true;
  void *volatile control = ::operator new(sizeof(int));
  counting_flag = false;
  ::operator delete(control);
  ASSERT_GT(alloc_count.load(), 0);

  alloc_count = 0;
  counting_flag = true;
  // More than a ring's worth, so that full rings are flushed on the way.
  for (int i = 0; i < 200; ++i) {
    mgr.write_cache(Debugger::Level_ERROR, "cached line", "src.cpp, May  2 2013", "", i);
  }
  counting_flag = false;
  EXPECT_EQ(alloc_count.load(), 0);

  kiv::util::LogMgr::force_destroy();
}

} // namespace
