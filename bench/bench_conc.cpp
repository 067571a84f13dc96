// Lock-free queue against a locked deque, and shared-pointer copies against
// std::shared_ptr. Run by hand (./run.sh, --benchmark_filter=queue|post|shared).

#include "kiv/conc/CellPool.h"
#include "kiv/conc/LockFreeQueue.h"
#include "kiv/mem/SharedPtr.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// About the size of a pooled event.
struct alignas(64) Item {
  long val = 0;
};

using Cell = kiv::conc::LockFreeCell<Item>;

// A receiver that found nothing waits a moment instead of polling the queue's
// cache lines away from the senders (a real loop would sleep).
void idle() {
  for (int i = 0; i < 32; ++i) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

// Each thread holds one cell and passes it through the shared queue: enqueue
// it, dequeue one (any thread's), repeat. Items counts enqueue-dequeue pairs.
void BM_lock_free_queue(benchmark::State &state) {
  static kiv::conc::CellPool<Item> pool;
  static kiv::conc::LockFreeQueue<Item> queue;
  if (state.thread_index() == 0) {
    pool.expand_to(64);
  }
  Cell *cell = nullptr;
  for (auto _ : state) {
    if (cell == nullptr) {
      cell = pool.take_cell(true);
    }
    queue.enqueue(*cell);
    // A dequeue can come back empty for a moment while another thread puts
    // the queue's dummy cell back behind a lone cell.
    while ((cell = queue.dequeue()) == nullptr) {
    }
    benchmark::DoNotOptimize(cell->_val.val);
  }
  pool.return_cell(*cell);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_lock_free_queue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// The same passing through a std::deque under a std::mutex.
void BM_mutex_deque_queue(benchmark::State &state) {
  static std::mutex mutex;
  static std::deque<Item *> queue;
  Item own;
  Item *item = &own;
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> guard(mutex);
      queue.push_back(item);
    }
    for (;;) {
      std::lock_guard<std::mutex> guard(mutex);
      if (!queue.empty()) {
        item = queue.front();
        queue.pop_front();
        break;
      }
    }
    benchmark::DoNotOptimize(item->val);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_mutex_deque_queue)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// Posting: thread 0 is the receiving loop, the others post to it. A post takes
// a pooled cell and enqueues it; the receiver dequeues and returns it. Items
// counts posts.
void BM_post_lock_free(benchmark::State &state) {
  static kiv::conc::CellPool<Item> pool;
  static kiv::conc::LockFreeQueue<Item> queue;
  const int nbr_senders = state.threads() - 1;
  if (state.thread_index() == 0) {
    pool.expand_to(1024);
    for (auto _ : state) {
      for (int got = 0; got < nbr_senders;) {
        if (Cell *cell = queue.dequeue()) {
          benchmark::DoNotOptimize(cell->_val.val);
          pool.return_cell(*cell);
          ++got;
        } else {
          idle();
        }
      }
    }
    state.SetItemsProcessed(state.iterations() * nbr_senders);
    return;
  }
  for (auto _ : state) {
    Cell *const cell = pool.take_cell(true);
    cell->_val.val = 1;
    queue.enqueue(*cell);
  }
}
BENCHMARK(BM_post_lock_free)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

// Items for the locked side of the posting benchmark, pooled as the cells of
// the lock-free side are: a free list under its own mutex, growing when it
// runs dry; items never move and live until the end of the program.
class LockedItemPool {
public:
  void expand_to(std::size_t nbr_items) {
    std::lock_guard<std::mutex> guard(_mutex);
    while (_storage.size() < nbr_items) {
      _free_items.push_back(&_storage.emplace_back());
    }
  }

  Item *take() {
    std::lock_guard<std::mutex> guard(_mutex);
    if (_free_items.empty()) {
      return &_storage.emplace_back();
    }
    Item *const item = _free_items.back();
    _free_items.pop_back();
    return item;
  }

  void give_back(Item *item) {
    std::lock_guard<std::mutex> guard(_mutex);
    _free_items.push_back(item);
  }

private:
  std::mutex _mutex;
  std::vector<Item *> _free_items;
  std::deque<Item> _storage;
};

// The same with a pooled item in a std::deque under a std::mutex.
void BM_post_mutex_deque(benchmark::State &state) {
  static LockedItemPool pool;
  static std::mutex mutex;
  static std::deque<Item *> queue;
  const int nbr_senders = state.threads() - 1;
  if (state.thread_index() == 0) {
    pool.expand_to(1024);
    for (auto _ : state) {
      for (int got = 0; got < nbr_senders;) {
        Item *item = nullptr;
        {
          std::lock_guard<std::mutex> guard(mutex);
          if (!queue.empty()) {
            item = queue.front();
            queue.pop_front();
          }
        }
        if (item != nullptr) {
          benchmark::DoNotOptimize(item->val);
          pool.give_back(item);
          ++got;
        } else {
          idle();
        }
      }
    }
    state.SetItemsProcessed(state.iterations() * nbr_senders);
    return;
  }
  for (auto _ : state) {
    Item *const item = pool.take();
    item->val = 1;
    std::lock_guard<std::mutex> guard(mutex);
    queue.push_back(item);
  }
}
BENCHMARK(BM_post_mutex_deque)->Threads(2)->Threads(4)->Threads(8)->UseRealTime();

void BM_shared_ptr_copy(benchmark::State &state) {
  static const kiv::mem::SharedPtr<Item> origin(new Item);
  const kiv::mem::SharedPtr<Item> own(origin);
  for (auto _ : state) {
    kiv::mem::SharedPtr<Item> copy(own);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_shared_ptr_copy)->Threads(1)->Threads(4);

void BM_std_shared_ptr_copy(benchmark::State &state) {
  static const std::shared_ptr<Item> origin(new Item);
  const std::shared_ptr<Item> own(origin);
  for (auto _ : state) {
    std::shared_ptr<Item> copy(own);
    benchmark::DoNotOptimize(copy.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_std_shared_ptr_copy)->Threads(1)->Threads(4);

} // namespace
