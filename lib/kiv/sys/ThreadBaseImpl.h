#pragma once

#include "kiv/conc/AtomicInt.h"
#include "kiv/sys/MonoCond.h"
#include "kiv/sys/ThreadMgr.h"

#include <pthread.h>

#include <cstdint>

namespace kiv::sys {

class ThreadBase;

// The state of one ThreadBase, shared by the object and its thread.
class ThreadBaseImpl {
public:
  enum State : int {
    State_PARKED = 0, // created, waiting for run()
    State_RUN = 1,    // run() called
    State_CANCEL = 2, // killed or destroyed before the body started: skip it
  };

  ThreadBaseImpl() = default;
  ~ThreadBaseImpl() { _cond.destroy(); }
  ThreadBaseImpl(const ThreadBaseImpl &) = delete;
  ThreadBaseImpl &operator=(const ThreadBaseImpl &) = delete;

  // The thread function: waits for run(), runs the body, marks the end.
  static uint32_t dispatch_and_run(ThreadBaseImpl &impl);
  // Waits until the thread function is done with the body: 0, ETIMEDOUT or
  // an error number. ms -1 waits without limit.
  int wait_ended(int64_t ms);

  pthread_t _handle{};
  ThreadMgr::IdType _id = 0; // set by the thread before the constructor returns
  kiv::conc::AtomicInt<bool> _run_flag{false};  // the body is executing
  kiv::conc::AtomicInt<bool> _term_flag{false}; // the thread function is done (seen ended)
  kiv::conc::AtomicInt<bool> _kill_flag{false}; // the owner asked the body to stop
  ThreadBase *_thread_ptr = nullptr;

  // Guards the fields below.
  MonoCond _cond;
  State _state = State_PARKED;
  bool _body_started_flag = false;
  bool _ended_flag = false;
};

} // namespace kiv::sys
