#include "kiv/vorl/tx/ValidationReportReader.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kiv::vorl {
namespace {

DataMaster data_of(const std::string &txt) {
  auto bytes_aptr = std::make_unique<DataMaster::Bytes>(txt.begin(), txt.end());
  DataMaster data;
  data.assign(bytes_aptr);
  return data;
}

// The text of the one line that trace() logged.
std::string traced(const DataMaster &report, int &level) {
  kiv::test::LogCapture cap;
  ValidationReportReader(report).trace();
  const auto lines = cap.lines();
  EXPECT_EQ(lines.size(), 1u);
  if (lines.empty()) {
    return {};
  }
  level = lines[0].level;
  return lines[0].text;
}

TEST(ValidationReportReader, TraceLogsTheReportOnOneLineWithControlBytesEscaped) {
  struct Case {
    std::string report;
    std::string logged;
  };
  const Case case_arr[] = {
      {"Compile Error Err_VM_BAD_TYPE\n\n", "Compile Error Err_VM_BAD_TYPE\\n\\n"},
      {"Execution Error Err_VM_BAD_VALUE\n\tref 5\n", "Execution Error Err_VM_BAD_VALUE\\n\\tref 5\\n"},
      {std::string("a\rb\x1b[2Jc\x7f" "d\0e", 12), "a\\x0Db\\x1B[2Jc\\x7Fd\\x00e"},
      {"", ""},
  };
  for (const Case &c : case_arr) {
    int level = 0;
    const std::string line = traced(data_of(c.report), level);
    EXPECT_EQ(level, 2);
    EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
  }
}

TEST(ValidationReportReader, TraceCapsALongReport) {
  const std::string report(100000, 'x');
  int level = 0;
  const std::string line = traced(data_of(report), level);
  EXPECT_NE(line.find(std::string(ValidationReportReader::MAX_TRACE_LEN, 'x')), std::string::npos);
  EXPECT_EQ(line.find(std::string(ValidationReportReader::MAX_TRACE_LEN + 1, 'x')), std::string::npos);
  EXPECT_NE(line.find("[... 100000 bytes in all]"), std::string::npos) << line;
}

TEST(ValidationReportReader, TraceOfAnEmptyReportDoesNotFail) {
  int level = 0;
  traced(DataMaster(), level);
  EXPECT_EQ(level, 2);
}

} // namespace
} // namespace kiv::vorl
