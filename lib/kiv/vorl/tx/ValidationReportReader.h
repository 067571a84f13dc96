#pragma once

#include "kiv/vorl/object/DataMaster.h"

namespace kiv::vorl {

// Logs a validation report received with the server's refusal of a
// transaction. The report comes from elsewhere: it is logged on one line,
// control bytes escaped and its length capped, so that it cannot forge log
// lines or flood the log.
class ValidationReportReader {
public:
  // Longest part of a report that is logged, in bytes of escaped text.
  static constexpr std::uint32_t MAX_TRACE_LEN = 768;

  explicit ValidationReportReader(const DataMaster &report);
  virtual ~ValidationReportReader() = default;

  // Writes the report at level 2.
  void trace() const;

private:
  DataMaster _report;
};

} // namespace kiv::vorl
