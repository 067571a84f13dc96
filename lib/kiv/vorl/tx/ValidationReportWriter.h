#pragma once

#include "kiv/txt/out/Print.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace kiv::vorl {

// Writes the text report of a transaction's compilation or execution into the
// caller's byte vector, one message per line group, and marks it suspicious
// when a message shows a real inconsistency rather than an ordinary conflict
// of concurrent editing. Belongs to one compilation or execution, one thread.
class ValidationReportWriter {
public:
  // The report is appended to report_arr, which must outlive the writer.
  explicit ValidationReportWriter(std::vector<std::uint8_t> &report_arr);
  virtual ~ValidationReportWriter() = default;
  ValidationReportWriter(const ValidationReportWriter &) = delete;
  ValidationReportWriter &operator=(const ValidationReportWriter &) = delete;

  void print_compile_error(std::int32_t code);
  // fmt is a "%1%" format whose placeholders the following arg() calls fill;
  // it is copied.
  ValidationReportWriter &print_execution_error(std::int32_t code, const char *fmt);
  void print_logical_error(const char *text);
  void print_severe_error(const char *text);

  ValidationReportWriter &arg(std::int64_t val);
  ValidationReportWriter &arg(std::int32_t val) { return arg(static_cast<std::int64_t>(val)); }
  ValidationReportWriter &arg(std::uint32_t val) { return arg(static_cast<std::int64_t>(val)); }
  ValidationReportWriter &arg(std::uint64_t val);
  ValidationReportWriter &arg(std::uint8_t val) { return arg(static_cast<std::int64_t>(val)); }
  ValidationReportWriter &arg(bool val) { return arg(static_cast<std::int64_t>(val ? 1 : 0)); }
  ValidationReportWriter &arg(double val);
  // Texts are copied: a temporary may be passed.
  ValidationReportWriter &arg(const char *val);
  ValidationReportWriter &arg(const std::string &val);

  // Appends the pending message and a line feed to the report, when there is
  // one.
  void flush();
  const std::vector<std::uint8_t> &get() const { return _report_arr; }
  // True while nothing reached the report; a pending message does not count.
  bool has_no_error() const { return _report_arr.empty(); }
  bool is_suspicious() const { return _suspicious_flag; }
  // Flushes, then logs the whole report at level 4.
  void trace();

private:
  void start(const char *fmt);

  std::vector<std::uint8_t> &_report_arr;
  bool _suspicious_flag = false;
  kiv::txt::out::Print _msg;
  // The formatter keeps pointers to its format and text arguments until the
  // message is complete; these own them until the next flush.
  std::deque<std::string> _held_txt_arr;
};

} // namespace kiv::vorl
