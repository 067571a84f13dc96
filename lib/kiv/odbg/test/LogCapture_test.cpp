#include "test_support/LogCapture.h"

#include "kiv/odbg/Log.h"
#include "kiv/odbg/LogMgr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using kiv::odbg::Debugger;
using kiv::odbg::LogMgr;
using kiv::test::LogCapture;

TEST(LogCapture, CapturesLevelAndTextOfEveryLine) {
  LogCapture cap;
  KIV_LOG(Debugger::Level_ERROR, "open(): Cannot open \"%1%\".", "x.txt");
  KIV_LOG_CACHE(Debugger::Level_INFO, "cached %1%", 7);
  const std::vector<LogCapture::Line> line_arr = cap.lines();
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(line_arr[0].level, Debugger::Level_ERROR);
  EXPECT_EQ(line_arr[0].text, "open(): Cannot open \"x.txt\".");
  EXPECT_EQ(line_arr[1].level, Debugger::Level_INFO);
  EXPECT_EQ(line_arr[1].text, "cached 7");
  EXPECT_TRUE(cap.contains("Cannot open"));
  EXPECT_FALSE(cap.contains("Cannot close"));
}

TEST(LogCapture, RestoresTheFormerSinkAndColumns) {
  LogMgr::Config cfg;
  cfg._name_flag = false;
  cfg._line_flag = false;
  LogMgr::create_as_printf(cfg);
  {
    LogCapture cap;
    EXPECT_EQ(LogMgr::use_instance().get_sink_type(), LogMgr::SinkType_PLUGIN);
  }
  LogMgr &mgr = LogMgr::use_instance();
  EXPECT_EQ(mgr.get_sink_type(), LogMgr::SinkType_PRINTF);
  EXPECT_EQ(mgr.get_name(), "main");
  EXPECT_FALSE(mgr.get_config()._name_flag);
  EXPECT_FALSE(mgr.get_config()._line_flag);
  EXPECT_TRUE(mgr.get_config()._level_flag);
  LogMgr::create_as_util(LogMgr::Config());
}

TEST(LogCapture, NestedCapturesGiveLinesToTheInnermost) {
  LogCapture outer;
  KIV_LOG_ERR("first");
  {
    LogCapture inner;
    KIV_LOG_ERR("second");
    EXPECT_TRUE(inner.contains("second"));
    EXPECT_FALSE(inner.contains("first"));
  }
  KIV_LOG_ERR("third");
  EXPECT_EQ(outer.lines().size(), 2u);
  EXPECT_TRUE(outer.contains("first"));
  EXPECT_TRUE(outer.contains("third"));
  EXPECT_FALSE(outer.contains("second"));
}

TEST(LogCapture, CapturesLinesOfOtherThreads) {
  LogCapture cap;
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < 4; ++t) {
    thread_arr.emplace_back([t] {
      for (int i = 0; i < 100; ++i) {
        KIV_LOG(Debugger::Level_WARNING, "thread %1% line %2%", t, i);
      }
    });
  }
  for (std::thread &th : thread_arr) {
    th.join();
  }
  EXPECT_EQ(cap.lines().size(), 400u);
  EXPECT_TRUE(cap.contains("thread 3 line 99"));
}

} // namespace
