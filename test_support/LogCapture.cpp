#include "test_support/LogCapture.h"

#include <mutex>

namespace kiv::test {

namespace {

using kiv::odbg::LogMgr;

// Guards the current capture and every capture's lines. The callback may run
// on any thread, also just after the capture that it served has gone.
std::mutex &capture_mutex() {
  static std::mutex m;
  return m;
}

LogCapture *current_capture = nullptr;

} // namespace

int LogCapture::receive(int cmd, LogMgr::PluginLogRecord *rec_ptr) {
  if (cmd != LogMgr::Cmd_WRITE || rec_ptr == nullptr) {
    return -1;
  }
  std::lock_guard<std::mutex> lock(capture_mutex());
  if (current_capture != nullptr) {
    current_capture->_lines.push_back(
        Line{rec_ptr->_level, rec_ptr->_text != nullptr ? rec_ptr->_text : "", rec_ptr->_cached_flag != 0});
  }
  return 0;
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> lock(capture_mutex());
  const LogMgr &mgr = LogMgr::use_instance();
  _sink_type = mgr.get_sink_type();
  _config = mgr.get_config();
  _name = mgr.get_name();
  _callback = mgr.get_plugin_callback();
  _outer = current_capture;
  current_capture = this;
  LogMgr::create_as_plugin("test", &LogCapture::receive);
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> lock(capture_mutex());
  current_capture = _outer;
  switch (_sink_type) {
  case LogMgr::SinkType_PRINTF:
    LogMgr::create_as_printf(_config);
    break;
  case LogMgr::SinkType_WIN32_DEBUGGER:
    LogMgr::create_as_win32_debugger(_config);
    break;
  case LogMgr::SinkType_SYSLOG:
    LogMgr::create_as_syslog("");
    break;
  case LogMgr::SinkType_PLUGIN:
    LogMgr::create_as_plugin(_name.c_str(), _callback);
    break;
  default:
    LogMgr::create_as_util(_config);
    break;
  }
}

std::vector<LogCapture::Line> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(capture_mutex());
  return _lines;
}

bool LogCapture::contains(const std::string &text_part) const {
  std::lock_guard<std::mutex> lock(capture_mutex());
  for (const Line &l : _lines) {
    if (l.text.find(text_part) != std::string::npos) {
      return true;
    }
  }
  return false;
}

} // namespace kiv::test
