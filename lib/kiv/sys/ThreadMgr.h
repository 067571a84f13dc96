#pragma once

#include <cstdint>

namespace kiv::sys {

// Services for the calling thread.
class ThreadMgr {
public:
  // Kernel thread id; never 0 for a live thread.
  using IdType = uint32_t;

  // Any value below 0 acts as Priority_LOW, any above 0 as Priority_HIGH.
  enum Priority : int {
    Priority_LOW = -1,    // nice +10
    Priority_NORMAL = 0,  // default time sharing, nice 0
    Priority_HIGH = 1,    // SCHED_FIFO; needs the privilege to raise it
  };

  // Gives up the rest of the time slice.
  static void yield();
  // Sleeps for seconds rounded up to whole milliseconds; 0 (or less) yields.
  static void sleep(double seconds);
  static IdType get_current_thread_id();
  // The id that stands for "no thread".
  static IdType get_invalid_thread_id();
  // Names the calling thread for debuggers and ps; UTF-8, cut to the
  // platform's 15 bytes without splitting a character. Null does nothing.
  static void set_thread_name(const char *name_0);
  // Logical processors the process may run on; at least 1.
  static int count_nbr_logical_proc();
  // Err_OK, or Err_CANNOT_SET_PRIORITY after logging; the thread goes on.
  static int set_priority(Priority priority);
  // A function every ThreadBase thread calls first, before its body (a
  // crash handler sets up the thread's signal stack); null for none.
  using StartHook = void (*)();
  static void set_thread_start_hook(StartHook hook);
  static void run_thread_start_hook();
};

} // namespace kiv::sys
