#include "kiv/util/LogLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::util::LogLine;

TEST(LogLine, ANewLineIsUnset) {
  const LogLine line;
  EXPECT_EQ(line.get_ord(), -1);
  EXPECT_EQ(line.get_date(), -1.0);
  EXPECT_EQ(line.get_line_nbr(), -1);
  EXPECT_STREQ(line.get_msg(), "");
  EXPECT_STREQ(line.get_scope(), "");
}

TEST(LogLine, SetLogStoresEveryFieldAndCopiesKeepThem) {
  LogLine line;
  line.set_log(7, 1.25, "message", "scope", 42);
  const LogLine copy(line);
  LogLine assigned;
  assigned = line;
  for (const LogLine *l : {static_cast<const LogLine *>(&line), &copy, static_cast<const LogLine *>(&assigned)}) {
    EXPECT_EQ(l->get_ord(), 7);
    EXPECT_EQ(l->get_date(), 1.25);
    EXPECT_STREQ(l->get_msg(), "message");
    EXPECT_STREQ(l->get_scope(), "scope");
    EXPECT_EQ(l->get_line_nbr(), 42);
  }
}

TEST(LogLine, TextsAreCutAt1023CharactersAndNullCountsAsEmpty) {
  const std::string long_txt(2000, 'm');
  LogLine line;
  line.set_log(0, 0.0, long_txt.c_str(), long_txt.c_str(), -1);
  EXPECT_EQ(std::string(line.get_msg()), std::string(1023, 'm'));
  EXPECT_EQ(std::string(line.get_scope()), std::string(1023, 'm'));
  line.set_log(1, 0.0, nullptr, nullptr, -1);
  EXPECT_STREQ(line.get_msg(), "");
  EXPECT_STREQ(line.get_scope(), "");
}

} // namespace
