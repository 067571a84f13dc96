#pragma once

// The process's log-file writer. Lines are queued, numbered and time-stamped
// in a ring of 64 fixed-size slots (at most 63 wait) and written out at each
// write-through or when the ring fills. Every path takes the class mutex;
// queuing allocates nothing. A call made from inside the writer on the same
// thread (a stream that logs while being written to) does nothing.
//
// Dates count from the writer's creation on the reliable timer. Once the
// exit flush has run, that timer may be gone: lines queued after it carry
// the date -1.

#include "kiv/conc/AtomicPtr.h"
#include "kiv/mem/LockFreeRingFifo.h"
#include "kiv/util/LogLine.h"

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

namespace kiv::sys {
class Mutex;
}

namespace kiv::util {

class LogMgr {
public:
  static const int32_t MAX_LINE_COUNT = 1000000;
  static const int RING_SIZE = 64;

  virtual ~LogMgr();
  LogMgr(const LogMgr &) = delete;
  LogMgr &operator=(const LogMgr &) = delete;

  static LogMgr &use_instance();
  // Flushes, closes and destroys the writer; the next use creates a new one.
  // No other thread may be logging meanwhile.
  static void force_destroy();

  // 0, or -1 when the file cannot be opened. An existing file is emptied.
  int open_file(const std::string &path);

  void write(const char *msg_0, const char *scope_0, long line_nbr);
  void write_cache(const char *msg_0, const char *scope_0, long line_nbr);
  // The caller holds the class mutex.
  void write_no_lock(const char *msg_0, const char *scope_0, long line_nbr);
  void write_cache_no_lock(const char *msg_0, const char *scope_0, long line_nbr);

  void flush();
  void flush_no_lock();
  void close_file();
  void close_file_no_lock();
  void close_file_no_guard();
  void close_file_no_guard_no_lock();

  // The stream receives the message of every flushed line too; it must
  // outlive its use.
  void use_aux_stream(std::ostream &stream);
  void stop_using_aux_stream();

  std::string get_filename() const;
  bool needs_flush() const;

  // full: the file's format; else the message, a tab and a line feed.
  static void flush_line(std::ostream &stream, const LogLine &line, bool full);

private:
  LogMgr();

  double read_timer() const;

  // Never destroyed: lines may still be logged while statics are torn down.
  static const kiv::sys::Mutex &use_class_mutex();
  static kiv::conc::AtomicPtr<LogMgr> &use_instance_ptr();

  const kiv::sys::Mutex &_lock;
  const double _start_time; // the reliable timer's reading at creation
  int32_t _line_count = 0;
  // One producer and one consumer would need no lock; here every path holds
  // the class mutex anyway.
  kiv::mem::LockFreeRingFifo<LogLine> _ring{RING_SIZE};
  std::ofstream _file;
  std::string _filename;
  std::ostream *_aux_stream_ptr = nullptr;
};

} // namespace kiv::util
