#include "kiv/vorl/tx/ValidationReportWriter.h"

#include "kiv/odbg/Log.h"
#include "kiv/vorl/object/Err.h"

#include <cmath>

namespace kiv::vorl {

namespace {

// Execution errors that concurrent editing produces in the normal course.
bool is_conflict_code(std::int32_t code) {
  switch (code) {
  case Err_VM_BAD_ACCESS:
  case Err_VM_VALUE_COLLISION:
  case Err_VM_ARRAY_KEY_EXISTS:
  case Err_VM_ARRAY_KEY_DOES_NOT_EXIST:
  case Err_VM_ARRAY_OBJECT_CANNOT_BE_RELEASED:
  case Err_VM_COLLECTION_OBJECT_EXISTS:
  case Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST:
  case Err_VM_COLLECTION_OBJECT_CANNOT_BE_RELEASED:
    return true;
  default:
    return false;
  }
}

} // namespace

ValidationReportWriter::ValidationReportWriter(std::vector<std::uint8_t> &report_arr) : _report_arr(report_arr) {}

void ValidationReportWriter::print_compile_error(std::int32_t code) {
  start("Compile Error %1%\n");
  _msg.arg(error_str(code));
  _suspicious_flag = true;
}

ValidationReportWriter &ValidationReportWriter::print_execution_error(std::int32_t code, const char *fmt) {
  start("Execution Error %1%\n\t");
  _msg.arg(error_str(code));
  _held_txt_arr.emplace_back((fmt != nullptr) ? fmt : "");
  _msg.cat(_held_txt_arr.back().c_str());
  if (code >= Err_VM_INTERNAL_SYSTEM_ERROR && code <= Err_VM_BLOB_SIZE_TOO_BIG && !is_conflict_code(code)) {
    _suspicious_flag = true;
  }
  return *this;
}

void ValidationReportWriter::print_logical_error(const char *text) {
  start("Logical Error \n\t%1%");
  _msg.arg(text);
}

void ValidationReportWriter::print_severe_error(const char *text) {
  start("Severe Error \n\t%1%");
  _msg.arg(text);
  _suspicious_flag = true;
}

ValidationReportWriter &ValidationReportWriter::arg(std::int64_t val) {
  _msg.arg(static_cast<long long>(val));
  return *this;
}

ValidationReportWriter &ValidationReportWriter::arg(std::uint64_t val) {
  _msg.arg(static_cast<unsigned long long>(val));
  return *this;
}

ValidationReportWriter &ValidationReportWriter::arg(double val) {
  // The formatter raises on values that are not finite; a peer's value may
  // be one, and a report must still be written.
  if (std::isnan(val)) {
    return arg("nan");
  }
  if (std::isinf(val)) {
    return arg((val < 0) ? "-inf" : "inf");
  }
  _msg.arg(val);
  return *this;
}

ValidationReportWriter &ValidationReportWriter::arg(const char *val) {
  _held_txt_arr.emplace_back((val != nullptr) ? val : "");
  _msg.arg(_held_txt_arr.back().c_str());
  return *this;
}

ValidationReportWriter &ValidationReportWriter::arg(const std::string &val) {
  _held_txt_arr.push_back(val);
  _msg.arg(_held_txt_arr.back().c_str());
  return *this;
}

void ValidationReportWriter::flush() {
  const std::string &txt = _msg;
  if (!txt.empty()) {
    _report_arr.insert(_report_arr.end(), txt.begin(), txt.end());
    _report_arr.push_back('\n');
  }
  _msg.reset();
  _held_txt_arr.clear();
}

void ValidationReportWriter::trace() {
  flush();
  const std::string txt(_report_arr.begin(), _report_arr.end());
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "ValidationReportWriter::trace: %1%", txt.c_str());
}

void ValidationReportWriter::start(const char *fmt) {
  flush();
  _msg.print(fmt);
}

} // namespace kiv::vorl
