#pragma once

#include "kiv/sys/ReadWriteLock.h"
#include "kiv/sys/ThreadMgr.h"
#include "kiv/util/SingletonBase.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kiv::task {

class Event;
class RunLoopBase;
class Timer;

// Knows which run loops exist and which one is current on each thread. The
// clock and the observers reach run loops only through it, under its read
// lock, so nothing is delivered to a loop that was popped (and maybe
// destroyed) under the write lock. Any thread.
//
// Readers first pass a gate of one atomic word (a count of readers inside and
// a writer bit) and take the read lock only while a writer is at work, so
// that a post costs two atomic additions instead of the read lock's chain of
// mutexes and semaphores.
class RunLoopManager : public kiv::util::SingletonBase<RunLoopManager> {
public:
  ~RunLoopManager() override = default;

  // Makes the loop the calling thread's current one and registers it.
  void push_current(RunLoopBase &run_loop);
  // Drops the calling thread's current loop and unregisters run_loop.
  void pop_current(RunLoopBase &run_loop);
  // The calling thread's current loop, or null when it pushed none.
  RunLoopBase *get_current();
  // Queues the timer's expiry notice on the loop when it is registered.
  void timer_fired(const std::pair<RunLoopBase *, Timer *> &run_loop_timer);
  // Queues the event on the loop when it is registered; otherwise the event
  // goes back to the pool undelivered.
  void send(RunLoopBase *run_loop_ptr, Event &event);

private:
  friend class kiv::util::SingletonBase<RunLoopManager>;
  class ReadGuard;
  class WriteGuard;

  // Set in _reader_gate while a writer holds or waits for the maps.
  static constexpr std::uint32_t WRITER_BIT = 0x80000000u;

  RunLoopManager() = default;

  bool is_registered(const RunLoopBase *run_loop_ptr) const;

  kiv::sys::ReadWriteLock _run_loop_maps_rwlock;
  // The readers inside without the read lock, plus WRITER_BIT.
  std::atomic<std::uint32_t> _reader_gate{0};
  // Each thread's stack of current loops, the last one current.
  std::map<kiv::sys::ThreadMgr::IdType, std::vector<RunLoopBase *>> _thread_run_loop_map;
  // The registered loops, sorted and unique: a post looks its loop up in
  // one contiguous block instead of walking tree nodes.
  std::vector<RunLoopBase *> _run_loop_set;
};

} // namespace kiv::task
