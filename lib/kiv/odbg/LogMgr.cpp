#include "kiv/odbg/LogMgr.h"


#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <sys/stat.h>

namespace kiv::odbg {

namespace {

// Leading characters dropped from every source file name.
std::atomic<size_t> scope_crop{0};

const char *level_name(int level) {
  switch (level) {
  case Debugger::Level_NONE:
    return "";
  case Debugger::Level_PANIC:
    return "PANIC";
  case Debugger::Level_ERROR:
    return "ERROR";
  case Debugger::Level_WARNING:
    return "WARNING";
  case Debugger::Level_INFO:
    return "INFO";
  case Debugger::Level_DEBUG:
    return "DEBUG";
  case Debugger::Level_ASSERT:
    return "ASSERT";
  default:
    return "OOPS";
  }
}

const char *or_empty(const char *txt_0) { return txt_0 != nullptr ? txt_0 : ""; }

// Bounded writer into a caller's buffer: characters past the limit are dropped.
class LineBuf {
public:
  LineBuf(char *buf_0, int max_len) : _buf_0(buf_0), _max_len(max_len) { _buf_0[0] = '\0'; }
  void put(char c) {
    if (_len < _max_len) {
      _buf_0[_len++] = c;
    }
  }
  void put(const char *txt_0) {
    for (; *txt_0 != '\0' && _len < _max_len; ++txt_0) {
      _buf_0[_len++] = *txt_0;
    }
  }
  int end() {
    _buf_0[_len] = '\0';
    return _len;
  }

private:
  char *_buf_0;
  int _max_len;
  int _len = 0;
};

// Creates each missing folder of path_0 (a writable copy is modified and restored).
bool make_folders(char *path_0) {
  for (char *p = path_0 + 1; *p != '\0'; ++p) {
    if (*p == '/') {
      *p = '\0';
      const bool ok_flag = ::mkdir(path_0, 0700) == 0 || errno == EEXIST;
      *p = '/';
      if (!ok_flag) {
        return false;
      }
    }
  }
  return ::mkdir(path_0, 0700) == 0 || errno == EEXIST;
}

} // namespace

LogMgr &LogMgr::use_instance() {
  // Never destroyed, and not a SingletonBase: every singleton, their lock and
  // the timers log, also from their destructors at exit, so this manager must
  // exist before the first of them and outlive the last. A function-local
  // static is made once even when two first calls race, takes no lock of
  // ours, and is valid during the static initialisation of any unit.
  static LogMgr *mgr_ptr = new LogMgr;
  return *mgr_ptr;
}

void LogMgr::write(Debugger::Level level, const char *text_0, const char *file_0, const char *function_0,
                   long line) {
  write_common(level, text_0, file_0, function_0, line, false);
}

void LogMgr::write_cache(Debugger::Level level, const char *text_0, const char *file_0, const char *function_0,
                         long line) {
  write_common(level, text_0, file_0, function_0, line, true);
}

void LogMgr::write_dump_abort(Debugger::Level level, const char *text_0, const char *file_0,
                              const char *function_0, long line) {
  write_common(level, text_0, file_0, function_0, line, false);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  std::abort();
}

void LogMgr::indent(long delta) {
  std::lock_guard<std::mutex> guard(_state_mutex);
  _state._indent += delta;
}

void LogMgr::create_as_util(const Config &config) { select_sink(SinkType_UTIL, config); }

void LogMgr::create_as_printf(const Config &config) { select_sink(SinkType_PRINTF, config); }

void LogMgr::create_as_win32_debugger(const Config &config) { select_sink(SinkType_WIN32_DEBUGGER, config); }

void LogMgr::create_as_syslog(const char * /*ignored_0*/) {
  LogMgr &mgr = use_instance();
  std::lock_guard<std::mutex> guard(mgr._state_mutex);
  if (mgr._state._sink_type != SinkType_SYSLOG) {
    mgr._state._sink_type = SinkType_SYSLOG;
    std::strcpy(mgr._state._name, "main");
  }
}

void LogMgr::create_as_plugin(const char *name_0, PluginCallback callback) {
  LogMgr &mgr = use_instance();
  std::lock_guard<std::mutex> guard(mgr._state_mutex);
  mgr._state._sink_type = SinkType_PLUGIN;
  const size_t len = ::strnlen(or_empty(name_0), NAME_SIZE - 1);
  std::memcpy(mgr._state._name, or_empty(name_0), len);
  mgr._state._name[len] = '\0';
  mgr._state._callback = callback;
}

void LogMgr::select_sink(SinkType sink_type, const Config &config) {
  LogMgr &mgr = use_instance();
  std::lock_guard<std::mutex> guard(mgr._state_mutex);
  if (mgr._state._sink_type == sink_type) {
    return;
  }
  mgr._state._sink_type = sink_type;
  mgr._state._config = config;
  std::strcpy(mgr._state._name, "main");
}

int LogMgr::create_as_util_app_data_logs(const char *maker_0, const char *product_0, const char *file_0,
                                         const Config & /*config*/) {
  const char *base_0 = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (base_0 != nullptr && base_0[0] == '/') {
    base = base_0;
  } else {
    const char *home_0 = std::getenv("HOME");
    if (home_0 == nullptr || home_0[0] != '/') {
      use_instance().write(Debugger::Level_ERROR, "LogMgr::create_as_util_app_data_logs(): No application data folder.",
                           __FILE__ ", " __DATE__, "", __LINE__);
      return -1;
    }
    base = std::string(home_0) + "/.local/share";
  }
  std::string folder = base + "/" + or_empty(maker_0) + "/" + or_empty(product_0);
  const std::string path = folder + "/" + or_empty(file_0);
  if (path.size() > static_cast<size_t>(PATH_MAX_LEN)) {
    use_instance().write(Debugger::Level_ERROR, "LogMgr::create_as_util_app_data_logs(): Path too long.",
                         __FILE__ ", " __DATE__, "", __LINE__);
    return -1;
  }
  make_folders(folder.data());
  std::printf("opening log %s\n", path.c_str());
  std::fflush(stdout);
  const FileSink sink = use_instance().copy_state()._file_sink;
  return sink._open_file != nullptr ? sink._open_file(path) : -1;
}

void LogMgr::install_file_sink(const FileSink &sink) {
  LogMgr &mgr = use_instance();
  std::lock_guard<std::mutex> guard(mgr._state_mutex);
  mgr._state._file_sink = sink;
}

void LogMgr::set_scope_crop(const char *marker_0) {
  if (marker_0 == nullptr) {
    return;
  }
  static const char own_file_0[] = __FILE__;
  const char *found_0 = std::strstr(own_file_0, marker_0);
  if (found_0 != nullptr) {
    scope_crop.store(static_cast<size_t>(found_0 - own_file_0) + std::strlen(marker_0));
  }
}

int LogMgr::execute_command(int cmd, PluginLogRecord *rec_ptr) {
  if (cmd != Cmd_WRITE || rec_ptr == nullptr) {
    return -1;
  }
  PluginLogRecord rec = *rec_ptr;
  rec._name = or_empty(rec._name);
  rec._text = or_empty(rec._text);
  rec._file = or_empty(rec._file);
  rec._function = or_empty(rec._function);
  return send_to_sink(use_instance().copy_state(), rec);
}

LogMgr::SinkType LogMgr::get_sink_type() const {
  std::lock_guard<std::mutex> guard(_state_mutex);
  return _state._sink_type;
}

LogMgr::Config LogMgr::get_config() const {
  std::lock_guard<std::mutex> guard(_state_mutex);
  return _state._config;
}

std::string LogMgr::get_name() const {
  std::lock_guard<std::mutex> guard(_state_mutex);
  return _state._name;
}

LogMgr::PluginCallback LogMgr::get_plugin_callback() const {
  std::lock_guard<std::mutex> guard(_state_mutex);
  return _state._callback;
}

LogMgr::State LogMgr::copy_state() const {
  std::lock_guard<std::mutex> guard(_state_mutex);
  return _state;
}

void LogMgr::write_common(Debugger::Level level, const char *text_0, const char *file_0,
                          const char *function_0, long line, bool cached_flag) {
  const State state = copy_state();
  PluginLogRecord rec;
  rec._name = state._name;
  rec._level = static_cast<int32_t>(level);
  rec._text = or_empty(text_0);
  rec._file = crop_scope(or_empty(file_0));
  rec._function = or_empty(function_0);
  rec._line = static_cast<int32_t>(line);
  rec._cached_flag = cached_flag ? 1 : 0;
  send_to_sink(state, rec);
}

int LogMgr::send_to_sink(const State &state, const PluginLogRecord &rec) {
  char line_0[LINE_MAX_LEN + 1];
  switch (state._sink_type) {
  case SinkType_NONE:
  case SinkType_SYSLOG:
    return 0;
  case SinkType_UTIL: {
    if (state._file_sink._write == nullptr) {
      return 0;
    }
    write_str(line_0, state, rec._name, rec._level, rec._text, rec._file, rec._function, rec._line);
    state._file_sink._write(line_0, rec._cached_flag != 0);
    return 0;
  }
  case SinkType_PRINTF:
  case SinkType_WIN32_DEBUGGER: {
    const int len = write_str(line_0, state, rec._name, rec._level, rec._text, rec._file, rec._function, rec._line);
    std::FILE *stream_ptr = state._sink_type == SinkType_PRINTF ? stdout : stderr;
    std::fwrite(line_0, 1, static_cast<size_t>(len), stream_ptr);
    std::fflush(stream_ptr);
    return 0;
  }
  case SinkType_PLUGIN: {
    if (state._callback == nullptr) {
      return 0;
    }
    PluginLogRecord copy = rec;
    return state._callback(Cmd_WRITE, &copy);
  }
  default:
    return -2;
  }
}

const char *LogMgr::crop_scope(const char *file_0) {
  const size_t crop = scope_crop.load(std::memory_order_relaxed);
  // A name shorter than the crop is shown whole rather than read past its end.
  if (crop == 0 || ::strnlen(file_0, crop) < crop) {
    return file_0;
  }
  return file_0 + crop;
}

int LogMgr::write_str(char *line_0, const State &state, const char *name_0, int level, const char *text_0,
                      const char *file_0, const char *function_0, long line) {
  LineBuf out(line_0, LINE_MAX_LEN);
  for (long i = 0; i < state._indent && i < LINE_MAX_LEN; ++i) {
    out.put(' ');
  }
  const Config &cfg = state._config;
  if (cfg._name_flag) {
    out.put(name_0);
    out.put('\t');
  }
  if (cfg._level_flag) {
    out.put(level_name(level));
    out.put('\t');
  }
  out.put(text_0);
  out.put('\t');
  if (cfg._file_flag) {
    out.put(file_0);
    out.put('\t');
  }
  if (cfg._function_flag) {
    out.put(function_0);
    out.put('\t');
  }
  if (cfg._line_flag) {
    char nbr_0[32];
    std::snprintf(nbr_0, sizeof(nbr_0), "%ld", line);
    out.put(nbr_0);
    out.put('\t');
  }
  if (state._sink_type == SinkType_PRINTF || state._sink_type == SinkType_WIN32_DEBUGGER) {
    out.put('\n');
  }
  return out.end();
}

void LogMgr::escape_slash(std::string &txt) {
  std::string out;
  out.reserve(txt.size());
  for (char c : txt) {
    out += c;
    if (c == '/') {
      out += '/';
    }
  }
  txt.swap(out);
}

} // namespace kiv::odbg
