#pragma once

#include <cstdint>

namespace kiv::util {

// One queued log line with fixed-size text buffers, so that queuing a line
// never allocates.
class LogLine {
public:
  static const int TXT_SIZE = 1024; // with the terminating zero

  LogLine();
  LogLine(const LogLine &other) = default;
  LogLine &operator=(const LogLine &other) = default;
  virtual ~LogLine() = default;

  // msg_0 and scope_0 are cut at TXT_SIZE - 1 characters; null counts as "".
  void set_log(int32_t ord, double date, const char *msg_0, const char *scope_0, int32_t line_nbr);

  int32_t get_ord() const { return _ord; }
  double get_date() const { return _date; }
  const char *get_msg() const { return _msg; }
  const char *get_scope() const { return _scope; }
  int32_t get_line_nbr() const { return _line_nbr; }

private:
  char _scope[TXT_SIZE];
  char _msg[TXT_SIZE];
  double _date = -1.0;  // seconds since the file writer was created
  int32_t _ord = -1;    // order number since the file writer was created
  int32_t _line_nbr = -1;
};

} // namespace kiv::util
