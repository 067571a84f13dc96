#pragma once

// Starting, finding and ending processes, and visiting the threads of one.
//
// Programs are started with posix_spawn and an argument vector, never
// through a shell. A process is found, and killed, only when the base name
// of its executable file equals the searched name exactly and it belongs to
// the calling user. None of these functions throws or holds a lock; they may
// run on any thread.

#include <string>

namespace kiv::sys::win32 {

// Starts the program file path (UTF-8) with no arguments and the caller's
// environment, in work_dir when it is not empty. inherit_handles false closes
// every descriptor above the standard streams in the new process.
// creation_flags and feedback have no meaning here; a started program is
// already past its start-up wait, so wait_idle never waits. The process runs
// on unobserved (it is reaped when it ends). Returns 0, the code of a path
// that is not valid UTF-8, or Err_CANNOT_CREATE_PROCESS.
int execute_process(const std::string &path, const std::string &work_dir, int creation_flags, bool inherit_handles,
                    bool wait_idle, bool feedback);

// Whether a process of this user runs the executable named name (base name,
// exact bytes); pid receives the lowest such process identifier, else 0.
bool find_process(unsigned long &pid, const std::string &name);

// Kills every process find_process finds, one after the other, waiting at
// most timeout_s seconds for each to end (0 or less: no wait). Returns 0 when
// none is left, else Err_CANNOT_KILL_PROCESS at the first failure (later
// processes stay alive).
int kill_process_by_name(const char *name, double timeout_s);

// Receives a descriptor of the thread's /proc folder (valid during the call
// only) and the thread identifier.
using IterateThreadsCallback = void (*)(void *user_data, int handle, unsigned long thread_id);

// Calls callback for each thread of process pid, in identifier order, except
// the calling thread unless include_calling_thread is set. access has no
// meaning here. Returns 0.
int iterate_on_threads(unsigned long pid, bool include_calling_thread, IterateThreadsCallback callback,
                       void *user_data, long access);

} // namespace kiv::sys::win32
