#include "kiv/odbg/PrintTrace.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kiv::test::LogCapture;
using kiv::odbg::PrintTrace;

std::vector<std::string> texts(const LogCapture &cap) {
  std::vector<std::string> result;
  for (const LogCapture::Line &l : cap.lines()) {
    result.push_back(l.text);
  }
  return result;
}

TEST(PrintTrace, LogsEachCompletedLineAtInfoLevel) {
  LogCapture cap;
  PrintTrace trace;
  trace.print("first %1%\nsecond\n").arg(1);
  const std::vector<LogCapture::Line> lines = cap.lines();
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].text, "first 1");
  EXPECT_EQ(lines[1].text, "second");
  EXPECT_EQ(lines[0].level, 4);
  EXPECT_EQ(lines[1].level, 4);
}

TEST(PrintTrace, CarriageReturnBeforeLineFeedLogsAnEmptyLine) {
  LogCapture cap;
  PrintTrace trace;
  trace.print("a\r\nb\n\n");
  EXPECT_EQ(texts(cap), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(PrintTrace, UnterminatedLineWaitsAcrossCatAndIsDroppedByPrint) {
  LogCapture cap;
  PrintTrace trace;
  trace.print("part");
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_EQ(trace.get_string_len(), 4);
  trace.cat(" %1%\n").arg(2);
  EXPECT_EQ(texts(cap), (std::vector<std::string>{"part 2"}));
  trace.print("lost");
  trace.print("kept\n");
  EXPECT_EQ(texts(cap), (std::vector<std::string>{"part 2", "kept"}));
}

TEST(PrintTrace, LongLineIsCutToTheLogLine) {
  LogCapture cap;
  PrintTrace trace;
  const std::string long_line(5000, 'x');
  trace.print("%1%").arg(long_line.c_str());
  EXPECT_TRUE(trace.is_truncated());
  EXPECT_EQ(trace.get_string_len(), 5000);
  trace.cat("\n");
  const std::vector<LogCapture::Line> lines = cap.lines();
  ASSERT_EQ(lines.size(), 1U);
  // The log formats the line into a 1024-byte buffer.
  EXPECT_EQ(lines[0].text, std::string(1023, 'x'));
  EXPECT_EQ(trace.get_string_len(), 0);
}

} // namespace
