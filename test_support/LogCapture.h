#pragma once

#include "kiv/odbg/LogMgr.h"

#include <string>
#include <vector>

namespace kiv::test {

// Captures every line logged through kiv::odbg::LogMgr during its lifetime,
// from any thread. It switches the log manager to its plug-in sink and puts
// the former sink, name and columns back on destruction. Captures nest: the
// innermost one receives the lines.
class LogCapture {
public:
  struct Line {
    int level;
    std::string text;
    bool cached = false; // sent through LogMgr::write_cache
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  std::vector<Line> lines() const;
  // True when the text of some captured line contains text_part.
  bool contains(const std::string &text_part) const;

private:
  static int receive(int cmd, kiv::odbg::LogMgr::PluginLogRecord *rec_ptr);

  std::vector<Line> _lines;
  LogCapture *_outer = nullptr;
  kiv::odbg::LogMgr::SinkType _sink_type = kiv::odbg::LogMgr::SinkType_UTIL;
  kiv::odbg::LogMgr::Config _config;
  std::string _name;
  kiv::odbg::LogMgr::PluginCallback _callback = nullptr;
};

} // namespace kiv::test
