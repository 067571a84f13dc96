#pragma once

// The process's debug log manager: renders one tab-separated line per call and
// sends it to the sink chosen for the process (by default the log-file sink,
// which the log-file writer kiv::util::LogMgr installs from above). Any
// thread may log; rendering uses stack buffers only.

#include "kiv/odbg/Debugger.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace kiv::odbg {

class LogMgr {
public:
  // Which columns a rendered line carries.
  class Config {
  public:
    bool _level_flag = true;
    bool _file_flag = true;
    bool _function_flag = true;
    bool _line_flag = true;
    bool _name_flag = true;
    bool _unused_flag = false; // kept with the record, read by nothing
    int32_t _unused_val = 0;   // kept with the record, read by nothing
  };

  enum SinkType : int32_t {
    SinkType_NONE = -1,
    SinkType_UTIL = 0,           // the installed log-file sink (kiv::util::LogMgr)
    SinkType_SYSLOG = 1,         // accepted, writes nothing
    SinkType_PRINTF = 2,         // standard output
    SinkType_WIN32_DEBUGGER = 3, // the debugger's output: standard error here
    SinkType_PLUGIN = 4,         // a host's callback
  };

  // One line handed between modules (plug-in to host); field order is fixed.
  struct PluginLogRecord {
    const char *_name;
    int32_t _level;
    const char *_text;
    const char *_file; // already cropped
    const char *_function;
    int32_t _line;
    uint32_t _cached_flag; // 1: the line may wait in the file writer's ring
  };

  enum Cmd : int {
    Cmd_WRITE = 1, // the record is a PluginLogRecord
  };

  using PluginCallback = int (*)(int cmd, PluginLogRecord *rec_ptr);

  // The log-file writer, installed by the library that owns it, so that this
  // manager does not depend on it. Both calls may come from any thread.
  struct FileSink {
    // One rendered line; cached_flag: the line may wait in the writer's ring.
    void (*_write)(const char *line_0, bool cached_flag) = nullptr;
    // Opens (and empties) the log file; 0 or -1.
    int (*_open_file)(const std::string &path) = nullptr;
  };

  static const int NAME_SIZE = 256;      // with the terminating zero
  static const int LINE_MAX_LEN = 1024;  // rendered line, without the zero
  static const int PATH_MAX_LEN = 1284;

  static LogMgr &use_instance();

  void write(Debugger::Level level, const char *text_0, const char *file_0, const char *function_0, long line);
  void write_cache(Debugger::Level level, const char *text_0, const char *file_0, const char *function_0, long line);
  // Never returns: writes the line, sleeps one second and aborts the process.
  [[noreturn]] void write_dump_abort(Debugger::Level level, const char *text_0, const char *file_0,
                                     const char *function_0, long line);
  void indent(long delta);

  static void create_as_util(const Config &config);
  static void create_as_printf(const Config &config);
  static void create_as_win32_debugger(const Config &config);
  static void create_as_syslog(const char *ignored_0);
  static void create_as_plugin(const char *name_0, PluginCallback callback);
  // Opens the log file in <app data>/<maker>/<product>/<file>; 0 or -1.
  static int create_as_util_app_data_logs(const char *maker_0, const char *product_0, const char *file_0,
                                          const Config &config);
  // Replaces the log-file sink; lines for SinkType_UTIL are dropped while none is installed.
  static void install_file_sink(const FileSink &sink);
  static void set_scope_crop(const char *marker_0);
  // The callback a host hands to its plug-ins: 0 when written, -1 for another
  // command, -2 for an unknown sink; the plug-in sink returns its callback's result.
  static int execute_command(int cmd, PluginLogRecord *rec_ptr);

  // Current selection, for code that switches the sink for a while and restores it.
  SinkType get_sink_type() const;
  Config get_config() const;
  std::string get_name() const;
  PluginCallback get_plugin_callback() const;

private:
  // What one write needs, copied under the lock so that a concurrent switch
  // is never seen half-done.
  struct State {
    SinkType _sink_type = SinkType_UTIL;
    Config _config;
    char _name[NAME_SIZE] = "main";
    long _indent = 0;
    PluginCallback _callback = nullptr;
    FileSink _file_sink;
  };

  LogMgr() = default;

  static void select_sink(SinkType sink_type, const Config &config);
  State copy_state() const;
  void write_common(Debugger::Level level, const char *text_0, const char *file_0, const char *function_0,
                    long line, bool cached_flag);
  static int send_to_sink(const State &state, const PluginLogRecord &rec);
  static const char *crop_scope(const char *file_0);
  // Renders into line_0 (LINE_MAX_LEN + 1 bytes); returns the length kept.
  static int write_str(char *line_0, const State &state, const char *name_0, int level, const char *text_0,
                       const char *file_0, const char *function_0, long line);
  static void escape_slash(std::string &txt);

  friend struct LogMgrTestAccess;

  // Guards _state. A plain lock: the system library's locks log their own
  // errors, so they stand above this manager. Nothing is called out while it
  // is held.
  mutable std::mutex _state_mutex;
  State _state;
};

} // namespace kiv::odbg
