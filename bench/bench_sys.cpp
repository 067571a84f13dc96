// Costs of the system library's locks, wake-ups and clocks, each beside its
// standard-library counterpart. Run by hand.

#include "kiv/sys/CritSec.h"
#include "kiv/conc/Interlocked.h"
#include "kiv/sys/Mutex.h"
#include "kiv/sys/ReadWriteLock.h"
#include "kiv/sys/ThreadSync.h"
#include "kiv/sys/TimerFine.h"
#include "kiv/sys/TimerReliable.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace {

void BM_Mutex_lock_unlock(benchmark::State &state) {
  static kiv::sys::Mutex mutex;
  for (auto _ : state) {
    kiv::sys::CritSec guard(mutex);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Mutex_lock_unlock)->ThreadRange(1, 8);

void BM_StdMutex_lock_unlock(benchmark::State &state) {
  static std::mutex mutex;
  for (auto _ : state) {
    std::lock_guard<std::mutex> guard(mutex);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StdMutex_lock_unlock)->ThreadRange(1, 8);

void BM_ReadWriteLock_read(benchmark::State &state) {
  static kiv::sys::ReadWriteLock lock;
  for (auto _ : state) {
    lock.lock_read();
    benchmark::ClobberMemory();
    lock.unlock_read();
  }
}
BENCHMARK(BM_ReadWriteLock_read)->ThreadRange(1, 8);

void BM_StdSharedMutex_read(benchmark::State &state) {
  static std::shared_mutex lock;
  for (auto _ : state) {
    lock.lock_shared();
    benchmark::ClobberMemory();
    lock.unlock_shared();
  }
}
BENCHMARK(BM_StdSharedMutex_read)->ThreadRange(1, 8);

void BM_Interlocked_compare_exchange(benchmark::State &state) {
  static volatile int64_t word = 0;
  int64_t old = 0;
  for (auto _ : state) {
    const int64_t seen = kiv::conc::Interlocked::compare_exchange_int64(word, old + 1, old);
    old = (seen == old) ? old + 1 : seen;
  }
}
BENCHMARK(BM_Interlocked_compare_exchange)->ThreadRange(1, 8);

void BM_StdAtomic_compare_exchange(benchmark::State &state) {
  static std::atomic<int64_t> word{0};
  int64_t old = 0;
  for (auto _ : state) {
    if (word.compare_exchange_strong(old, old + 1)) {
      ++old;
    }
  }
}
BENCHMARK(BM_StdAtomic_compare_exchange)->ThreadRange(1, 8);

// One signal and one wait on the same thread: the uncontended path.
void BM_ThreadSync_signal_wait(benchmark::State &state) {
  kiv::sys::ThreadSync sync;
  for (auto _ : state) {
    sync.signal(1);
    benchmark::DoNotOptimize(sync.wait(-1.0));
  }
}
BENCHMARK(BM_ThreadSync_signal_wait);

// A wake-up sent to a sleeping thread and answered: two hand-overs per round.
void BM_ThreadSync_ping_pong(benchmark::State &state) {
  kiv::sys::ThreadSync ping;
  kiv::sys::ThreadSync pong;
  std::atomic<bool> stop_flag{false};
  std::thread partner([&] {
    while (!stop_flag) {
      if (!ping.wait(0.1)) {
        pong.signal(1);
      }
    }
  });
  for (auto _ : state) {
    ping.signal(1);
    pong.wait(-1.0);
  }
  stop_flag = true;
  partner.join();
}
BENCHMARK(BM_ThreadSync_ping_pong)->UseRealTime();

// The same rounds through a std::condition_variable.
void BM_StdCondVar_ping_pong(benchmark::State &state) {
  std::mutex mutex;
  std::condition_variable cond;
  int ping = 0;
  int pong = 0;
  bool stop_flag = false;
  std::thread partner([&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      cond.wait(lock, [&] { return ping > 0 || stop_flag; });
      if (stop_flag) {
        return;
      }
      --ping;
      ++pong;
      cond.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(mutex);
    ++ping;
    cond.notify_all();
    cond.wait(lock, [&] { return pong > 0; });
    --pong;
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop_flag = true;
  }
  cond.notify_all();
  partner.join();
}
BENCHMARK(BM_StdCondVar_ping_pong)->UseRealTime();

void BM_TimerReliable_get(benchmark::State &state) {
  const kiv::sys::TimerReliable &timer = kiv::sys::TimerReliable::use_instance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(timer.get());
  }
}
BENCHMARK(BM_TimerReliable_get);

void BM_TimerFine_get(benchmark::State &state) {
  const kiv::sys::TimerFine &timer = kiv::sys::TimerFine::use_instance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(timer.get());
  }
}
BENCHMARK(BM_TimerFine_get);

void BM_SteadyClock_now(benchmark::State &state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::chrono::steady_clock::now());
  }
}
BENCHMARK(BM_SteadyClock_now);

} // namespace
