#include "kiv/util/LogMgr.h"

#include "kiv/conc/AtomicInt.h"
#include "kiv/odbg/LogMgr.h"
#include "kiv/sys/CritSec.h"
#include "kiv/sys/Mutex.h"
#include "kiv/sys/TimerReliable.h"

#include <cstdio>
#include <unistd.h>

namespace kiv::util {

namespace {

// Set when the exit guard flushes: from then on the reliable timer may be
// destroyed before the last line is logged. Made on first use, so that it
// is valid while other units are still being initialised.
kiv::conc::AtomicInt<bool> &use_exit_flag() {
  static kiv::conc::AtomicInt<bool> exit_flag{false};
  return exit_flag;
}

// Flushes and closes the file at process exit.
struct ExitGuard {
  ~ExitGuard() {
    use_exit_flag() = true;
    LogMgr::force_destroy();
  }
};

// True while the calling thread holds the class mutex.
thread_local bool t_inside_flag = false;

// Takes the class mutex unless the calling thread holds it already: that is
// a stream logging while the writer writes to it. Locking again would raise,
// and the raise would be logged here again, so the nested call is refused.
class Hold {
public:
  explicit Hold(const kiv::sys::Mutex &mutex) : _guard(mutex, false) {
    if (!t_inside_flag) {
      _guard.enter();
      t_inside_flag = true;
      _held_flag = true;
    }
  }
  // _guard unlocks after this.
  ~Hold() {
    if (_held_flag) {
      t_inside_flag = false;
    }
  }
  Hold(const Hold &) = delete;
  Hold &operator=(const Hold &) = delete;

  bool is_held() const { return _held_flag; }

private:
  kiv::sys::CritSec _guard;
  bool _held_flag = false;
};

void sink_write(const char *line_0, bool cached_flag) {
  LogMgr &mgr = LogMgr::use_instance();
  if (cached_flag) {
    mgr.write_cache(line_0, "", -1);
  } else {
    mgr.write(line_0, "", -1);
  }
}

int sink_open_file(const std::string &path) { return LogMgr::use_instance().open_file(path); }

// The debug log stands below this writer: the writer hands itself over as
// the log's file sink while the program starts.
[[maybe_unused]] const bool sink_installed_flag = [] {
  kiv::odbg::LogMgr::FileSink sink;
  sink._write = &sink_write;
  sink._open_file = &sink_open_file;
  kiv::odbg::LogMgr::install_file_sink(sink);
  return true;
}();

void write_text(std::ostream &stream, const char *txt_0) {
  stream.write(txt_0, static_cast<std::streamsize>(std::char_traits<char>::length(txt_0)));
}

} // namespace

const kiv::sys::Mutex &LogMgr::use_class_mutex() {
  static const kiv::sys::Mutex *mutex_ptr = new kiv::sys::Mutex;
  return *mutex_ptr;
}

kiv::conc::AtomicPtr<LogMgr> &LogMgr::use_instance_ptr() {
  // Made on first use: a line logged while other units are still being
  // initialised must not see it reset afterwards.
  static kiv::conc::AtomicPtr<LogMgr> instance_ptr;
  return instance_ptr;
}

LogMgr::LogMgr()
    : _lock(use_class_mutex()), _start_time(use_exit_flag() ? 0.0 : kiv::sys::TimerReliable::use_instance().get()) {}

LogMgr::~LogMgr() {
  Hold hold(_lock);
  close_file_no_lock();
}

LogMgr &LogMgr::use_instance() {
  LogMgr *mgr_ptr = use_instance_ptr();
  if (mgr_ptr == nullptr) {
    if (!use_exit_flag()) {
      // Made before the exit guard, so that the timer outlives its flush.
      kiv::sys::TimerReliable::use_instance();
    }
    static ExitGuard exit_guard;
    kiv::sys::CritSec guard(use_class_mutex());
    mgr_ptr = use_instance_ptr();
    if (mgr_ptr == nullptr) {
      mgr_ptr = new LogMgr;
      use_instance_ptr() = mgr_ptr;
    }
  }
  return *mgr_ptr;
}

void LogMgr::force_destroy() {
  LogMgr *mgr_ptr = nullptr;
  {
    Hold hold(use_class_mutex());
    if (!hold.is_held()) {
      return;
    }
    mgr_ptr = use_instance_ptr();
    if (mgr_ptr == nullptr) {
      return;
    }
    // Flushed while still reachable: a stream that logs meanwhile finds the
    // writer (and is refused) instead of making a new one under our lock.
    mgr_ptr->close_file_no_lock();
    use_instance_ptr() = nullptr;
  }
  delete mgr_ptr;
}

int LogMgr::open_file(const std::string &path) {
  Hold hold(_lock);
  if (!hold.is_held()) {
    return -1;
  }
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
  Hold hold(_lock);
  if (hold.is_held()) {
    write_no_lock(msg_0, scope_0, line_nbr);
  }
}

void LogMgr::write_cache(const char *msg_0, const char *scope_0, long line_nbr) {
  Hold hold(_lock);
  if (hold.is_held()) {
    write_cache_no_lock(msg_0, scope_0, line_nbr);
  }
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
  int32_t len = 0;
  LogLine *slot_ptr = _ring.use_data_block_write(len);
  if (len < 1) {
    return; // cannot happen after the flush; never write past the ring
  }
  slot_ptr->set_log(_line_count, read_timer(), msg_0, scope_0, static_cast<int32_t>(line_nbr));
  _ring.validate(1);
  ++_line_count;
}

void LogMgr::flush() {
  Hold hold(_lock);
  if (hold.is_held()) {
    flush_no_lock();
  }
}

void LogMgr::flush_no_lock() {
  bool written_flag = false;
  while (!_ring.is_empty()) {
    int32_t len = 0;
    const LogLine &line = *_ring.use_data_block_read(len);
    if (_file.is_open()) {
      flush_line(_file, line, true);
      written_flag = true;
    }
    if (_aux_stream_ptr != nullptr) {
      flush_line(*_aux_stream_ptr, line, false);
      written_flag = true;
    }
    _ring.discard(1);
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
  Hold hold(_lock);
  if (hold.is_held()) {
    close_file_no_lock();
  }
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
    Hold hold(_lock);
    if (!hold.is_held()) {
      return;
    }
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
  Hold hold(_lock);
  if (hold.is_held()) {
    flush_no_lock();
    _aux_stream_ptr = &stream;
  }
}

void LogMgr::stop_using_aux_stream() {
  Hold hold(_lock);
  if (hold.is_held()) {
    flush_no_lock();
    _aux_stream_ptr = nullptr;
  }
}

std::string LogMgr::get_filename() const {
  // Nested, the calling thread holds the mutex already: reading is safe.
  Hold hold(_lock);
  return _filename;
}

bool LogMgr::needs_flush() const {
  Hold hold(_lock);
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
  if (use_exit_flag()) {
    return -1.0;
  }
  return kiv::sys::TimerReliable::use_instance().get() - _start_time;
}

} // namespace kiv::util
