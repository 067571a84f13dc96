// Replaces the global operator new and delete of the benchmark program to
// measure the heap's high-water mark. Kept apart from every user: GCC flags
// free() on blocks from an operator new it can see in the same file.
#include "BenchHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Heap high-water mark: while tracking, every operator new and delete of the
// process adds or takes its block's usable size; the peak is the most the
// heap grew above where tracking began. Otherwise one relaxed load per call.
std::atomic<bool> g_heap_track_flag{false};
std::atomic<long long> g_heap_cur{0};
std::atomic<long long> g_heap_peak{0};

void heap_note(void *ptr, long long sign) {
  if (ptr == nullptr || !g_heap_track_flag.load(std::memory_order_relaxed)) {
    return;
  }
  const long long now = g_heap_cur.fetch_add(sign * static_cast<long long>(malloc_usable_size(ptr))) +
                        sign * static_cast<long long>(malloc_usable_size(ptr));
  long long peak = g_heap_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_heap_peak.compare_exchange_weak(peak, now)) {
  }
}

} // namespace

namespace kiv::bench {

void heap_track_begin() {
  g_heap_cur = 0;
  g_heap_peak = 0;
  g_heap_track_flag = true;
}

// The peak in bytes since heap_track_begin.
long long heap_track_end() {
  g_heap_track_flag = false;
  return g_heap_peak.load();
}

} // namespace kiv::bench

void *operator new(std::size_t size) {
  void *ptr = std::malloc(size > 0 ? size : 1);
  if (ptr == nullptr) {
    throw std::bad_alloc();
  }
  heap_note(ptr, 1);
  return ptr;
}

void operator delete(void *ptr) noexcept {
  heap_note(ptr, -1);
  std::free(ptr);
}

void operator delete(void *ptr, std::size_t) noexcept {
  heap_note(ptr, -1);
  std::free(ptr);
}


// The non-throwing form too, so that every block freed by the delete above
// came from malloc (std::stable_sort asks for its buffer this way).
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  void *ptr = std::malloc(size > 0 ? size : 1);
  heap_note(ptr, 1);
  return ptr;
}

void operator delete(void *ptr, const std::nothrow_t &) noexcept {
  heap_note(ptr, -1);
  std::free(ptr);
}
