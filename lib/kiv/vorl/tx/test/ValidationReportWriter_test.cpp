#include "kiv/vorl/tx/ValidationReportWriter.h"

#include "kiv/vorl/object/Err.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kiv::vorl {
namespace {

std::string text_of(const std::vector<std::uint8_t> &arr) { return std::string(arr.begin(), arr.end()); }

TEST(ValidationReportWriter, CompileErrorReachesTheReportOnlyThroughFlush) {
  std::vector<std::uint8_t> report;
  ValidationReportWriter writer(report);
  EXPECT_TRUE(writer.has_no_error());
  EXPECT_FALSE(writer.is_suspicious());
  writer.print_compile_error(Err_VM_BAD_TYPE);
  EXPECT_TRUE(writer.has_no_error());
  EXPECT_TRUE(writer.is_suspicious());
  writer.flush();
  EXPECT_FALSE(writer.has_no_error());
  EXPECT_EQ(text_of(writer.get()), "Compile Error Err_VM_BAD_TYPE\n\n");
  EXPECT_EQ(&writer.get(), &report);
  // A second flush adds nothing.
  writer.flush();
  EXPECT_EQ(text_of(report), "Compile Error Err_VM_BAD_TYPE\n\n");
}

TEST(ValidationReportWriter, CompileErrorWithoutNameShowsUnknown) {
  std::vector<std::uint8_t> report;
  ValidationReportWriter writer(report);
  writer.print_compile_error(Err_VM_BOOTLEG);
  writer.flush();
  EXPECT_EQ(text_of(report), "Compile Error vorl::<Unknown Error>\n\n");
}

TEST(ValidationReportWriter, ExecutionErrorMarksOnlyRealInconsistenciesSuspicious) {
  struct Case {
    std::int32_t code;
    bool suspicious;
  };
  const Case case_arr[] = {
      {Err_VM_VALUE_COLLISION, false},
      {Err_VM_BAD_ACCESS, false},
      {Err_VM_ARRAY_KEY_EXISTS, false},
      {Err_VM_ARRAY_KEY_DOES_NOT_EXIST, false},
      {Err_VM_ARRAY_OBJECT_CANNOT_BE_RELEASED, false},
      {Err_VM_COLLECTION_OBJECT_EXISTS, false},
      {Err_VM_COLLECTION_OBJECT_DOES_NOT_EXIST, false},
      {Err_VM_COLLECTION_OBJECT_CANNOT_BE_RELEASED, false},
      {Err_VM_BAD_TYPE, true},
      {Err_VM_INTERNAL_SYSTEM_ERROR, true},
      {Err_VM_BLOB_SIZE_TOO_BIG, true},
      {Err_VM_BOOTLEG, true},
      {Err_VM_VALIDATION_FAILED, false},
      {Err_EXCEPTION, false},
      {Err_FILE_TOO_LONG, false},
      {0, false},
  };
  for (const Case &c : case_arr) {
    std::vector<std::uint8_t> report;
    ValidationReportWriter writer(report);
    writer.print_execution_error(c.code, "no detail");
    EXPECT_EQ(writer.is_suspicious(), c.suspicious) << c.code;
    writer.flush();
    EXPECT_EQ(text_of(report), std::string("Execution Error ") + error_str(c.code) + "\n\tno detail\n") << c.code;
  }
}

TEST(ValidationReportWriter, ExecutionErrorFormatIsFilledByChainedArgs) {
  std::vector<std::uint8_t> report;
  ValidationReportWriter writer(report);
  {
    std::string temp_fmt = "ref %1% at %2X% is %3% (%4%, %5%, %6%)";
    writer.print_execution_error(Err_VM_BAD_VALUE, temp_fmt.c_str());
    temp_fmt.assign(temp_fmt.size(), 'x'); // the writer keeps its own copy
  }
  writer.arg(std::int64_t{-42})
      .arg(std::uint8_t{0xAB})
      .arg(std::string("a temporary text"))
      .arg(true)
      .arg(1.5)
      .arg(std::numeric_limits<double>::quiet_NaN());
  writer.flush();
  EXPECT_EQ(text_of(report),
            "Execution Error Err_VM_BAD_VALUE\n\tref -42 at AB is a temporary text (1, 1.5, nan)\n");
}

TEST(ValidationReportWriter, MessagesFollowEachOtherInOrder) {
  std::vector<std::uint8_t> report;
  ValidationReportWriter writer(report);
  writer.print_logical_error("first 100% sure");
  EXPECT_FALSE(writer.is_suspicious());
  writer.print_severe_error("second");
  EXPECT_TRUE(writer.is_suspicious());
  EXPECT_EQ(text_of(report), "Logical Error \n\tfirst 100% sure\n");
  writer.flush();
  EXPECT_EQ(text_of(report), "Logical Error \n\tfirst 100% sure\nSevere Error \n\tsecond\n");
}

TEST(ValidationReportWriter, SuspiciousMarkIsNeverCleared) {
  std::vector<std::uint8_t> report;
  ValidationReportWriter writer(report);
  writer.print_severe_error("bad");
  writer.print_logical_error("fine");
  writer.print_execution_error(Err_VM_VALUE_COLLISION, "conflict");
  writer.flush();
  EXPECT_TRUE(writer.is_suspicious());
}

TEST(ValidationReportWriter, TraceFlushesAndLogsTheWholeReport) {
  std::vector<std::uint8_t> report;
  ValidationReportWriter writer(report);
  writer.print_logical_error("one");
  writer.print_compile_error(Err_VM_BAD_TYPE);
  kiv::test::LogCapture cap;
  writer.trace();
  EXPECT_EQ(text_of(report), "Logical Error \n\tone\nCompile Error Err_VM_BAD_TYPE\n\n");
  bool found = false;
  for (const auto &line : cap.lines()) {
    if (line.text.find("ValidationReportWriter::trace: Logical Error") != std::string::npos) {
      found = true;
      EXPECT_EQ(line.level, 4);
    }
  }
  EXPECT_TRUE(found);
}

} // namespace
} // namespace kiv::vorl
