#include "kiv/odbg/PrintTrace.h"

#include "kiv/odbg/Log.h"

namespace kiv::odbg {

PrintTrace::PrintTrace() : _line(_line_buf, LINE_BUF_SIZE - 1) { _line_buf[0] = '\0'; }

void PrintTrace::do_print_begin() { _line.print_begin(); }

void PrintTrace::do_print_char(char c) {
  if (c != '\n' && c != '\r') {
    _line.print_char(c);
    return;
  }
  // Every line end sends a line, an empty one too.
  _line.print_end();
  const char *line = _line_buf;
  KIV_LOG(Debugger::Level_INFO, "%1%", line);
  _line.reset();
}

void PrintTrace::do_reset() { _line.reset(); }

bool PrintTrace::do_is_truncated() const { return _line.is_truncated(); }

std::int32_t PrintTrace::do_get_string_len() const { return _line.get_string_len(); }

} // namespace kiv::odbg
