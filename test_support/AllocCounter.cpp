#include "test_support/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int> process_counting{0};
std::atomic<long> process_count{0};
std::atomic<std::size_t> process_largest{0};
thread_local int thread_counting = 0;
thread_local long thread_count = 0;
thread_local std::size_t thread_largest = 0;

// Out of line, so that the compiler never pairs a new expression with free().
[[gnu::noinline]] void note_alloc(std::size_t size) {
  if (process_counting.load(std::memory_order_relaxed) != 0) {
    process_count.fetch_add(1, std::memory_order_relaxed);
    std::size_t largest = process_largest.load(std::memory_order_relaxed);
    while (size > largest && !process_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
  }
  if (thread_counting != 0) {
    ++thread_count;
    thread_largest = (size > thread_largest) ? size : thread_largest;
  }
}

[[gnu::noinline]] void *counted_alloc(std::size_t size) {
  note_alloc(size);
  return std::malloc(size != 0 ? size : 1);
}

[[gnu::noinline]] void *counted_aligned_alloc(std::size_t size, std::align_val_t al) {
  note_alloc(size);
  const auto align = static_cast<std::size_t>(al);
  const std::size_t rounded = (size + align - 1) / align * align;
  return std::aligned_alloc(align, rounded != 0 ? rounded : align);
}

[[gnu::noinline]] void release(void *ptr) { std::free(ptr); }

void *checked(void *ptr) {
  if (ptr == nullptr) {
    throw std::bad_alloc();
  }
  return ptr;
}

} // namespace

void *operator new(std::size_t size) { return checked(counted_alloc(size)); }
void *operator new[](std::size_t size) { return checked(counted_alloc(size)); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return counted_alloc(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return counted_alloc(size); }
void *operator new(std::size_t size, std::align_val_t al) { return checked(counted_aligned_alloc(size, al)); }
void *operator new[](std::size_t size, std::align_val_t al) { return checked(counted_aligned_alloc(size, al)); }
void *operator new(std::size_t size, std::align_val_t al, const std::nothrow_t &) noexcept {
  return counted_aligned_alloc(size, al);
}
void *operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t &) noexcept {
  return counted_aligned_alloc(size, al);
}
void operator delete(void *ptr) noexcept { release(ptr); }
void operator delete[](void *ptr) noexcept { release(ptr); }
void operator delete(void *ptr, std::size_t) noexcept { release(ptr); }
void operator delete[](void *ptr, std::size_t) noexcept { release(ptr); }
void operator delete(void *ptr, const std::nothrow_t &) noexcept { release(ptr); }
void operator delete[](void *ptr, const std::nothrow_t &) noexcept { release(ptr); }
void operator delete(void *ptr, std::align_val_t) noexcept { release(ptr); }
void operator delete[](void *ptr, std::align_val_t) noexcept { release(ptr); }
void operator delete(void *ptr, std::size_t, std::align_val_t) noexcept { release(ptr); }
void operator delete[](void *ptr, std::size_t, std::align_val_t) noexcept { release(ptr); }
void operator delete(void *ptr, std::align_val_t, const std::nothrow_t &) noexcept { release(ptr); }
void operator delete[](void *ptr, std::align_val_t, const std::nothrow_t &) noexcept { release(ptr); }

namespace kiv::test {

AllocCounter::AllocCounter(Scope scope) : _scope(scope) {
  if (scope == Scope::PROCESS) {
    process_count.store(0);
    process_largest.store(0);
    process_counting.fetch_add(1);
  } else {
    thread_count = 0;
    thread_largest = 0;
    ++thread_counting;
  }
}

AllocCounter::~AllocCounter() { stop(); }

long AllocCounter::count() const {
  return _scope == Scope::PROCESS ? process_count.load() : thread_count;
}

std::size_t AllocCounter::largest() const {
  return _scope == Scope::PROCESS ? process_largest.load() : thread_largest;
}

long AllocCounter::stop() {
  if (_running) {
    _running = false;
    if (_scope == Scope::PROCESS) {
      process_counting.fetch_sub(1);
    } else {
      --thread_counting;
    }
  }
  return count();
}

} // namespace kiv::test
