#include "AllocCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_count_flag = false;
thread_local std::size_t t_count = 0;

void *counted_alloc(std::size_t size) {
  if (t_count_flag) {
    ++t_count;
  }
  void *ptr = std::malloc(size == 0 ? 1 : size);
  if (ptr == nullptr) {
    throw std::bad_alloc();
  }
  return ptr;
}

} // namespace

void *operator new(std::size_t size) { return counted_alloc(size); }
void *operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void *ptr) noexcept { std::free(ptr); }
void operator delete[](void *ptr) noexcept { std::free(ptr); }
void operator delete(void *ptr, std::size_t) noexcept { std::free(ptr); }
void operator delete[](void *ptr, std::size_t) noexcept { std::free(ptr); }

namespace kiv::sys::test {

AllocCounter::AllocCounter() {
  t_count = 0;
  t_count_flag = true;
}

AllocCounter::~AllocCounter() { t_count_flag = false; }

std::size_t AllocCounter::count() const { return t_count; }

} // namespace kiv::sys::test
