#pragma once

// The process's log-file writer. Lines are queued, numbered and time-stamped
// in a ring of 64 fixed-size slots (at most 63 wait) and written out at each
// write-through or when the ring fills. Every path takes the class mutex;
// queuing allocates nothing.

#include "kiv/util/LogLine.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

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
  // Fixed ring of queued lines; one slot stays free.
  class Ring {
  public:
    Ring() : _slot_arr(new LogLine[RING_SIZE]) {}
    bool is_empty() const { return _read_pos == _write_pos; }
    bool is_full() const { return (_write_pos + 1) % RING_SIZE == _read_pos; }
    LogLine &use_back() { return _slot_arr[_write_pos]; }
    void push() { _write_pos = (_write_pos + 1) % RING_SIZE; }
    const LogLine &front() const { return _slot_arr[_read_pos]; }
    void pop() { _read_pos = (_read_pos + 1) % RING_SIZE; }

  private:
    std::unique_ptr<LogLine[]> _slot_arr;
    int _read_pos = 0;
    int _write_pos = 0;
  };

  LogMgr();

  double read_timer() const;

  static std::mutex &use_class_mutex();

  std::mutex &_lock;
  const std::chrono::steady_clock::time_point _start_time;
  int32_t _line_count = 0;
  Ring _ring;
  std::ofstream _file;
  std::string _filename;
  std::ostream *_aux_stream_ptr = nullptr;
};

} // namespace kiv::util
