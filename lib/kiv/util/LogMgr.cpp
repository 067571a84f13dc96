#include "kiv/util/LogMgr.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace kiv::util {

namespace {

std::atomic<LogMgr *> instance_ptr{nullptr};

// Flushes and closes the file at process exit.
struct ExitGuard {
  ~ExitGuard() { LogMgr::force_destroy(); }
};

void write_text(std::ostream &stream, const char *txt_0) {
  stream.write(txt_0, static_cast<std::streamsize>(std::char_traits<char>::length(txt_0)));
}

} // namespace

std::mutex &LogMgr::use_class_mutex() {
  // Never destroyed: lines may still be logged while statics are torn down.
  static std::mutex *mutex_ptr = new std::mutex;
  return *mutex_ptr;
}

LogMgr::LogMgr() : _lock(use_class_mutex()), _start_time(std::chrono::steady_clock::now()) {}

LogMgr::~LogMgr() {
  std::lock_guard<std::mutex> guard(_lock);
  close_file_no_lock();
}

LogMgr &LogMgr::use_instance() {
  LogMgr *mgr_ptr = instance_ptr.load(std::memory_order_acquire);
  if (mgr_ptr == nullptr) {
    static ExitGuard exit_guard;
    std::lock_guard<std::mutex> guard(use_class_mutex());
    mgr_ptr = instance_ptr.load(std::memory_order_relaxed);
    if (mgr_ptr == nullptr) {
      mgr_ptr = new LogMgr;
      instance_ptr.store(mgr_ptr, std::memory_order_release);
    }
  }
  return *mgr_ptr;
}

void LogMgr::force_destroy() {
  LogMgr *mgr_ptr = nullptr;
  {
    std::lock_guard<std::mutex> guard(use_class_mutex());
    mgr_ptr = instance_ptr.exchange(nullptr, std::memory_order_acq_rel);
  }
  delete mgr_ptr;
}

int LogMgr::open_file(const std::string &path) {
  std::lock_guard<std::mutex> guard(_lock);
  // Without an open file, cached lines stay queued for the new one.
  if (_file.is_open()) {
    close_file_no_lock();
  }
  _file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!_file.is_open()) {
    _file.clear();
    return -1;
  }
  _filename = path;
  write_cache_no_lock("Log started", "", -1);
  flush_no_lock();
  return 0;
}

void LogMgr::write(const char *msg_0, const char *scope_0, long line_nbr) {
  std::lock_guard<std::mutex> guard(_lock);
  write_no_lock(msg_0, scope_0, line_nbr);
}

void LogMgr::write_cache(const char *msg_0, const char *scope_0, long line_nbr) {
  std::lock_guard<std::mutex> guard(_lock);
  write_cache_no_lock(msg_0, scope_0, line_nbr);
}

void LogMgr::write_no_lock(const char *msg_0, const char *scope_0, long line_nbr) {
  write_cache_no_lock(msg_0, scope_0, line_nbr);
  flush_no_lock();
}

void LogMgr::write_cache_no_lock(const char *msg_0, const char *scope_0, long line_nbr) {
  if (_ring.is_full()) {
    flush_no_lock();
  }
  if (_line_count >= MAX_LINE_COUNT) {
    return;
  }
  _ring.use_back().set_log(_line_count, read_timer(), msg_0, scope_0, static_cast<int32_t>(line_nbr));
  _ring.push();
  ++_line_count;
}

void LogMgr::flush() {
  std::lock_guard<std::mutex> guard(_lock);
  flush_no_lock();
}

void LogMgr::flush_no_lock() {
  bool written_flag = false;
  while (!_ring.is_empty()) {
    const LogLine &line = _ring.front();
    if (_file.is_open()) {
      flush_line(_file, line, true);
      written_flag = true;
    }
    if (_aux_stream_ptr != nullptr) {
      flush_line(*_aux_stream_ptr, line, false);
      written_flag = true;
    }
    _ring.pop();
  }
  if (written_flag) {
    try {
      if (_file.is_open()) {
        _file.flush();
      }
      if (_aux_stream_ptr != nullptr) {
        _aux_stream_ptr->flush();
      }
    } catch (...) {
      // A stream set to throw must not reach the logging caller.
    }
  }
}

void LogMgr::close_file() {
  std::lock_guard<std::mutex> guard(_lock);
  close_file_no_lock();
}

void LogMgr::close_file_no_lock() {
  flush_no_lock();
  if (_file.is_open()) {
    _file.close();
  }
  _file.clear();
  _filename.clear();
}

void LogMgr::close_file_no_guard() {
  std::ofstream closing;
  {
    std::lock_guard<std::mutex> guard(_lock);
    flush_no_lock();
    closing.swap(_file);
    _filename.clear();
  }
  // Closing may block on the disk; loggers go on meanwhile.
  closing.close();
}

void LogMgr::close_file_no_guard_no_lock() {
  close_file_no_lock();
}

void LogMgr::use_aux_stream(std::ostream &stream) {
  std::lock_guard<std::mutex> guard(_lock);
  flush_no_lock();
  _aux_stream_ptr = &stream;
}

void LogMgr::stop_using_aux_stream() {
  std::lock_guard<std::mutex> guard(_lock);
  flush_no_lock();
  _aux_stream_ptr = nullptr;
}

std::string LogMgr::get_filename() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _filename;
}

bool LogMgr::needs_flush() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _ring.is_full();
}

void LogMgr::flush_line(std::ostream &stream, const LogLine &line, bool full) {
  try {
    if (full) {
      char head[96];
      std::snprintf(head, sizeof(head), "%ld\t%ld\t%.3f\t", static_cast<long>(line.get_ord()),
                    static_cast<long>(::gettid()), line.get_date());
      write_text(stream, head);
      write_text(stream, line.get_msg());
      stream.put('\t');
      write_text(stream, line.get_scope());
      if (line.get_line_nbr() > 0) {
        char nbr[32];
        std::snprintf(nbr, sizeof(nbr), ", %ld", static_cast<long>(line.get_line_nbr()));
        write_text(stream, nbr);
      }
      stream.put('\n');
    } else {
      write_text(stream, line.get_msg());
      write_text(stream, "\t\n");
    }
  } catch (...) {
    // Logging never throws to its callers.
  }
}

double LogMgr::read_timer() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start_time).count();
}

} // namespace kiv::util
