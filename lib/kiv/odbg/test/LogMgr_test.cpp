#include "kiv/odbg/LogMgr.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/LogMgr.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kiv::odbg {

struct LogMgrTestAccess {
  static void escape_slash(std::string &txt) { LogMgr::escape_slash(txt); }
};

} // namespace kiv::odbg

namespace {

using kiv::odbg::Debugger;
using kiv::odbg::LogMgr;

std::vector<std::string> split(const std::string &txt, char sep) {
  std::vector<std::string> part_arr;
  size_t start = 0;
  for (size_t pos = txt.find(sep); pos != std::string::npos; pos = txt.find(sep, start)) {
    part_arr.push_back(txt.substr(start, pos - start));
    start = pos + 1;
  }
  part_arr.push_back(txt.substr(start));
  return part_arr;
}

// Lines of a file without their line feeds.
std::vector<std::string> lines_of(const std::string &path) {
  std::vector<std::string> line_arr = split(kiv::test::read_file(path), '\n');
  if (!line_arr.empty() && line_arr.back().empty()) {
    line_arr.pop_back();
  }
  return line_arr;
}

// The rendered line inside a file line: what lies between the writer's three
// leading fields and its closing tab (empty scope).
std::string rendered_of(const std::string &file_line) {
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    pos = file_line.find('\t', pos) + 1;
  }
  EXPECT_GE(file_line.size(), pos + 1);
  EXPECT_EQ(file_line.back(), '\t');
  return file_line.substr(pos, file_line.size() - pos - 1);
}

LogMgr::Config config_with(bool name_flag, bool level_flag, bool file_flag, bool function_flag, bool line_flag) {
  LogMgr::Config cfg;
  cfg._name_flag = name_flag;
  cfg._level_flag = level_flag;
  cfg._file_flag = file_flag;
  cfg._function_flag = function_flag;
  cfg._line_flag = line_flag;
  return cfg;
}

// Selects the file sink with the given columns (a sink that is already
// selected keeps its columns, hence the detour).
void select_util(const LogMgr::Config &cfg) {
  LogMgr::create_as_syslog("");
  LogMgr::create_as_util(cfg);
}

// Every test writes into a fresh log file through the default file sink.
class OdbgLogMgr : public ::testing::Test {
protected:
  void SetUp() override {
    kiv::util::LogMgr::force_destroy();
    select_util(LogMgr::Config());
    ASSERT_EQ(kiv::util::LogMgr::use_instance().open_file(_path), 0);
  }
  void TearDown() override {
    select_util(LogMgr::Config());
    LogMgr::set_scope_crop("");
    kiv::util::LogMgr::force_destroy();
  }

  // Rendered lines written after "Log started".
  std::vector<std::string> rendered() const {
    std::vector<std::string> out;
    const std::vector<std::string> line_arr = lines_of(_path);
    for (size_t i = 1; i < line_arr.size(); ++i) {
      out.push_back(rendered_of(line_arr[i]));
    }
    return out;
  }

  kiv::test::TempDir _dir;
  std::string _path = _dir / "log.txt";
};

TEST_F(OdbgLogMgr, AFileLineHasOrderThreadSecondsNameLevelTextSourceFunctionAndLine) {
  LogMgr::use_instance().write(Debugger::Level_ERROR, "text", "src.cpp, May  2 2013", "", 42);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 2u);
  const std::vector<std::string> field_arr = split(line_arr[1], '\t');
  ASSERT_EQ(field_arr.size(), 11u);
  EXPECT_EQ(field_arr[0], "1");
  EXPECT_EQ(field_arr[1], std::to_string(::gettid()));
  EXPECT_EQ(field_arr[3], "main");
  EXPECT_EQ(field_arr[4], "ERROR");
  EXPECT_EQ(field_arr[5], "text");
  EXPECT_EQ(field_arr[6], "src.cpp, May  2 2013");
  EXPECT_EQ(field_arr[7], "");
  EXPECT_EQ(field_arr[8], "42");
  // The line ends with two tabs: the end of the message and the empty scope.
  EXPECT_EQ(field_arr[9], "");
  EXPECT_EQ(field_arr[10], "");
}

TEST_F(OdbgLogMgr, LevelsAreWrittenByNameAndUnknownOnesAsOops) {
  struct Case {
    int level;
    const char *name;
  };
  const Case case_arr[] = {{0, ""},         {1, "PANIC"}, {2, "ERROR"}, {3, "WARNING"}, {4, "INFO"},
                           {5, "DEBUG"},    {6, "ASSERT"}, {7, "OOPS"}, {-1, "OOPS"},   {1000, "OOPS"}};
  for (const Case &c : case_arr) {
    LogMgr::use_instance().write(static_cast<Debugger::Level>(c.level), "t", "f", "", 1);
  }
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), std::size(case_arr));
  for (size_t i = 0; i < line_arr.size(); ++i) {
    EXPECT_EQ(line_arr[i], std::string("main\t") + case_arr[i].name + "\tt\tf\t\t1\t") << case_arr[i].level;
  }
}

TEST_F(OdbgLogMgr, IndentationPutsSpacesBeforeTheNameColumn) {
  LogMgr &mgr = LogMgr::use_instance();
  mgr.indent(2);
  mgr.write(Debugger::Level_INFO, "in", "f", "", 1);
  mgr.indent(-2);
  mgr.write(Debugger::Level_INFO, "out", "f", "", 1);
  mgr.indent(-3);
  mgr.write(Debugger::Level_INFO, "below zero", "f", "", 1);
  mgr.indent(3);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 3u);
  EXPECT_EQ(line_arr[0], "  main\tINFO\tin\tf\t\t1\t");
  EXPECT_EQ(line_arr[1], "main\tINFO\tout\tf\t\t1\t");
  EXPECT_EQ(line_arr[2], "main\tINFO\tbelow zero\tf\t\t1\t");
}

TEST_F(OdbgLogMgr, TheConfigurationChoosesTheColumns) {
  struct Case {
    LogMgr::Config cfg;
    const char *expected;
  };
  const Case case_arr[] = {
      {config_with(true, true, true, true, true), "main\tWARNING\ttext\tsrc\tfn\t7\t"},
      {config_with(false, true, true, true, true), "WARNING\ttext\tsrc\tfn\t7\t"},
      {config_with(true, false, true, true, true), "main\ttext\tsrc\tfn\t7\t"},
      {config_with(true, true, false, true, true), "main\tWARNING\ttext\tfn\t7\t"},
      {config_with(true, true, true, false, true), "main\tWARNING\ttext\tsrc\t7\t"},
      {config_with(true, true, true, true, false), "main\tWARNING\ttext\tsrc\tfn\t"},
      {config_with(false, false, false, false, false), "text\t"},
  };
  for (const Case &c : case_arr) {
    select_util(c.cfg);
    LogMgr::use_instance().write(Debugger::Level_WARNING, "text", "src", "fn", 7);
  }
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), std::size(case_arr));
  for (size_t i = 0; i < line_arr.size(); ++i) {
    EXPECT_EQ(line_arr[i], case_arr[i].expected);
  }
}

TEST_F(OdbgLogMgr, SelectingTheSinkAlreadySelectedChangesNothing) {
  LogMgr::create_as_util(config_with(false, false, false, false, false));
  EXPECT_EQ(LogMgr::use_instance().get_sink_type(), LogMgr::SinkType_UTIL);
  LogMgr::use_instance().write(Debugger::Level_INFO, "text", "f", "", 3);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(line_arr[0], "main\tINFO\ttext\tf\t\t3\t");
}

TEST_F(OdbgLogMgr, ALongMessageIsCutTo1024RenderedAnd1023QueuedCharacters) {
  const std::string text(2000, 'a');
  LogMgr::use_instance().write(Debugger::Level_ERROR, text.c_str(), "f", "", 1);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(line_arr[0], "main\tERROR\t" + std::string(1023 - 11, 'a'));
  // The printed line is the whole rendered one; its line feed is cut too.
  LogMgr::create_as_printf(LogMgr::Config());
  ::testing::internal::CaptureStdout();
  LogMgr::use_instance().write(Debugger::Level_ERROR, text.c_str(), "f", "", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "main\tERROR\t" + std::string(1024 - 11, 'a'));
}

TEST_F(OdbgLogMgr, AHugeIndentationStaysWithinTheLine) {
  LogMgr &mgr = LogMgr::use_instance();
  mgr.indent(5000);
  mgr.write(Debugger::Level_ERROR, "text", "f", "", 1);
  mgr.indent(-5000);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(line_arr[0], std::string(1023, ' '));
}

TEST_F(OdbgLogMgr, NullTextsAreWrittenEmpty) {
  LogMgr::use_instance().write(Debugger::Level_ERROR, nullptr, nullptr, nullptr, 0);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(line_arr[0], "main\tERROR\t\t\t\t0\t");
}

TEST_F(OdbgLogMgr, CachedLinesWaitForTheNextWriteThrough) {
  LogMgr &mgr = LogMgr::use_instance();
  mgr.write_cache(Debugger::Level_INFO, "cached", "f", "", 1);
  EXPECT_EQ(rendered().size(), 0u);
  mgr.write(Debugger::Level_INFO, "written", "f", "", 2);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(line_arr[0], "main\tINFO\tcached\tf\t\t1\t");
  EXPECT_EQ(line_arr[1], "main\tINFO\twritten\tf\t\t2\t");
}

TEST_F(OdbgLogMgr, TheLogMacrosFormatAndAddTheSourcePosition) {
  const long line = __LINE__ + 1;
  KIV_LOG(Debugger::Level_ERROR, "decode(): Byte %1% of %2% is bad (0x%3m2rw0X%).", 3, 4, 0xC);
  KIV_LOG_CACHE(Debugger::Level_INFO, "cached %1%", "text");
  kiv::util::LogMgr::use_instance().flush();
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(line_arr[0], std::string("main\tERROR\tdecode(): Byte 3 of 4 is bad (0x0C).\t") + __FILE__ + ", " +
                             __DATE__ + "\t\t" + std::to_string(line) + "\t");
  EXPECT_EQ(split(line_arr[1], '\t')[2], "cached text");
}

TEST_F(OdbgLogMgr, TheScopeCropDropsTheCommonStartOfFileNames) {
  LogMgr &mgr = LogMgr::use_instance();
  // This file and the manager's own source share their path up to "lib/kiv/".
  LogMgr::set_scope_crop("lib/kiv/");
  mgr.write(Debugger::Level_INFO, "cropped", __FILE__, "", 1);
  mgr.write(Debugger::Level_INFO, "short", "x.cpp", "", 1);
  LogMgr::set_scope_crop("no such marker");
  mgr.write(Debugger::Level_INFO, "still cropped", __FILE__, "", 1);
  LogMgr::set_scope_crop("");
  mgr.write(Debugger::Level_INFO, "whole", __FILE__, "", 1);
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 4u);
  EXPECT_EQ(split(line_arr[0], '\t')[3], "odbg/test/LogMgr_test.cpp");
  // A name shorter than the crop is shown whole rather than read past its end.
  EXPECT_EQ(split(line_arr[1], '\t')[3], "x.cpp");
  EXPECT_EQ(split(line_arr[2], '\t')[3], "odbg/test/LogMgr_test.cpp");
  EXPECT_EQ(split(line_arr[3], '\t')[3], __FILE__);
}

TEST_F(OdbgLogMgr, ThePrintfAndDebuggerSinksPrintLinesWithALineFeed) {
  LogMgr::create_as_printf(LogMgr::Config());
  ::testing::internal::CaptureStdout();
  LogMgr::use_instance().write(Debugger::Level_INFO, "to stdout", "f", "", 5);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "main\tINFO\tto stdout\tf\t\t5\t\n");
  LogMgr::create_as_win32_debugger(LogMgr::Config());
  ::testing::internal::CaptureStderr();
  LogMgr::use_instance().write(Debugger::Level_PANIC, "to stderr", "f", "", 6);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "main\tPANIC\tto stderr\tf\t\t6\t\n");
  EXPECT_EQ(rendered().size(), 0u);
}

TEST_F(OdbgLogMgr, TheSyslogSinkWritesNothing) {
  LogMgr::create_as_syslog("ignored");
  EXPECT_EQ(LogMgr::use_instance().get_sink_type(), LogMgr::SinkType_SYSLOG);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LogMgr::use_instance().write(Debugger::Level_INFO, "nowhere", "f", "", 5);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(rendered().size(), 0u);
}

// Records what the plug-in sink hands over.
struct Received {
  std::string name, text, file, function;
  int level = 0;
  int line = 0;
  unsigned cached_flag = 0;
  int nbr = 0;
};
Received received;
int received_result = 0;

int receive(int cmd, LogMgr::PluginLogRecord *rec_ptr) {
  EXPECT_EQ(cmd, LogMgr::Cmd_WRITE);
  received.name = rec_ptr->_name;
  received.text = rec_ptr->_text;
  received.file = rec_ptr->_file;
  received.function = rec_ptr->_function;
  received.level = rec_ptr->_level;
  received.line = rec_ptr->_line;
  received.cached_flag = rec_ptr->_cached_flag;
  ++received.nbr;
  return received_result;
}

TEST_F(OdbgLogMgr, ThePluginSinkHandsEachLineOverAsARecord) {
  received = Received();
  LogMgr::create_as_plugin("plug", &receive);
  LogMgr &mgr = LogMgr::use_instance();
  EXPECT_EQ(mgr.get_sink_type(), LogMgr::SinkType_PLUGIN);
  EXPECT_EQ(mgr.get_name(), "plug");
  mgr.write(Debugger::Level_WARNING, "text", "src", "fn", 9);
  EXPECT_EQ(received.nbr, 1);
  EXPECT_EQ(received.name, "plug");
  EXPECT_EQ(received.level, 3);
  EXPECT_EQ(received.text, "text");
  EXPECT_EQ(received.file, "src");
  EXPECT_EQ(received.function, "fn");
  EXPECT_EQ(received.line, 9);
  EXPECT_EQ(received.cached_flag, 0u);
  mgr.write_cache(Debugger::Level_ERROR, "cached", "src", "", 10);
  EXPECT_EQ(received.nbr, 2);
  EXPECT_EQ(received.cached_flag, 1u);
  EXPECT_EQ(rendered().size(), 0u);
}

TEST_F(OdbgLogMgr, APluginNameIsCutTo255Characters) {
  const std::string name(300, 'n');
  LogMgr::create_as_plugin(name.c_str(), &receive);
  EXPECT_EQ(LogMgr::use_instance().get_name(), std::string(255, 'n'));
  LogMgr::create_as_printf(LogMgr::Config());
  EXPECT_EQ(LogMgr::use_instance().get_name(), "main");
}

TEST_F(OdbgLogMgr, ExecuteCommandWritesAPluginRecordThroughTheCurrentSink) {
  LogMgr::PluginLogRecord rec = {"plugin-x", 3, "from plug-in", "plug.cpp", "", 12, 0};
  EXPECT_EQ(LogMgr::execute_command(LogMgr::Cmd_WRITE, &rec), 0);
  rec._cached_flag = 1;
  rec._text = "cached from plug-in";
  EXPECT_EQ(LogMgr::execute_command(LogMgr::Cmd_WRITE, &rec), 0);
  EXPECT_EQ(rendered().size(), 1u);
  kiv::util::LogMgr::use_instance().flush();
  const std::vector<std::string> line_arr = rendered();
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(line_arr[0], "plugin-x\tWARNING\tfrom plug-in\tplug.cpp\t\t12\t");
  EXPECT_EQ(line_arr[1], "plugin-x\tWARNING\tcached from plug-in\tplug.cpp\t\t12\t");
}

TEST_F(OdbgLogMgr, ExecuteCommandAnswersByCommandAndSink) {
  LogMgr::PluginLogRecord rec = {"p", 2, "t", "f", "", 1, 0};
  EXPECT_EQ(LogMgr::execute_command(2, &rec), -1);
  EXPECT_EQ(LogMgr::execute_command(0, &rec), -1);
  EXPECT_EQ(LogMgr::execute_command(LogMgr::Cmd_WRITE, nullptr), -1);
  LogMgr::create_as_syslog("");
  EXPECT_EQ(LogMgr::execute_command(LogMgr::Cmd_WRITE, &rec), 0);
  received = Received();
  received_result = 17;
  LogMgr::create_as_plugin("host", &receive);
  EXPECT_EQ(LogMgr::execute_command(LogMgr::Cmd_WRITE, &rec), 17);
  received_result = 0;
  // The record goes on unchanged, with the plug-in's own name.
  EXPECT_EQ(received.name, "p");
  EXPECT_EQ(received.text, "t");
  EXPECT_EQ(rendered().size(), 0u);
}

TEST_F(OdbgLogMgr, AppDataLogsOpenAFileInTheProductFolder) {
  kiv::test::ScopedEnv data_home("XDG_DATA_HOME", _dir / "data");
  ::testing::internal::CaptureStdout();
  const int res = LogMgr::create_as_util_app_data_logs("Maker", "Product", "app.txt", LogMgr::Config());
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(res, 0);
  const std::string path = _dir / "data/Maker/Product/app.txt";
  EXPECT_EQ(out, "opening log " + path + "\n");
  EXPECT_EQ(kiv::util::LogMgr::use_instance().get_filename(), path);
  LogMgr::use_instance().write(Debugger::Level_INFO, "here", "f", "", 1);
  const std::vector<std::string> line_arr = lines_of(path);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(rendered_of(line_arr[1]), "main\tINFO\there\tf\t\t1\t");
}

TEST_F(OdbgLogMgr, AppDataLogsFallBackToTheHomeFolder) {
  kiv::test::ScopedEnv data_home("XDG_DATA_HOME", "");
  kiv::test::ScopedEnv home("HOME", _dir / "home");
  ::testing::internal::CaptureStdout();
  const int res = LogMgr::create_as_util_app_data_logs("Maker", "Product", "app.txt", LogMgr::Config());
  ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(res, 0);
  EXPECT_NE(kiv::test::read_file(_dir / "home/.local/share/Maker/Product/app.txt").find("Log started"),
            std::string::npos);
}

TEST_F(OdbgLogMgr, AppDataLogsRefuseTooLongOrUnwritablePaths) {
  kiv::test::ScopedEnv data_home("XDG_DATA_HOME", _dir / "data");
  const std::string long_name(1300, 'n');
  EXPECT_EQ(LogMgr::create_as_util_app_data_logs("Maker", "Product", long_name.c_str(), LogMgr::Config()), -1);
  // A regular file where the maker's folder should be.
  { std::ofstream blocker(_dir / "data"); }
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(LogMgr::create_as_util_app_data_logs("Maker", "Product", "app.txt", LogMgr::Config()), -1);
  ::testing::internal::GetCapturedStdout();
}

TEST_F(OdbgLogMgr, EscapeSlashDoublesEverySlash) {
  struct Case {
    const char *in;
    const char *out;
  };
  const Case case_arr[] = {{"", ""}, {"a", "a"}, {"/", "//"}, {"a/b//c/", "a//b////c//"}};
  for (const Case &c : case_arr) {
    std::string txt = c.in;
    kiv::odbg::LogMgrTestAccess::escape_slash(txt);
    EXPECT_EQ(txt, c.out);
  }
}

TEST(OdbgLogMgrDeath, WriteDumpAbortWritesTheLineAndEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        LogMgr::create_as_win32_debugger(LogMgr::Config());
        LogMgr::use_instance().write_dump_abort(Debugger::Level_PANIC, "last words", "f", "", 1);
      },
      "PANIC\tlast words");
}

// Loggers on several threads while the sink is switched: a callback only
// ever sees the name that was selected together with it.
std::atomic<int> mismatch_count{0};
std::atomic<int> call_count{0};

int receive_a(int, LogMgr::PluginLogRecord *rec_ptr) {
  ++call_count;
  if (std::strcmp(rec_ptr->_name, "sink-a") != 0) {
    ++mismatch_count;
  }
  return 0;
}

int receive_b(int, LogMgr::PluginLogRecord *rec_ptr) {
  ++call_count;
  if (std::strcmp(rec_ptr->_name, "sink-b") != 0) {
    ++mismatch_count;
  }
  return 0;
}

TEST_F(OdbgLogMgr, ConcurrentLoggersNeverSeeAHalfMadeSinkSwitch) {
  std::atomic<bool> stop_flag{false};
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < 4; ++t) {
    thread_arr.emplace_back([&stop_flag] {
      while (!stop_flag.load()) {
        LogMgr::use_instance().write_cache(Debugger::Level_INFO, "busy", "f", "", 1);
      }
    });
  }
  // Switch until the loggers have been served often enough (bounded).
  for (int i = 0; i < 2000 || (call_count.load() < 2000 && i < 10000000); ++i) {
    if (i % 2 == 0) {
      LogMgr::create_as_plugin("sink-a", &receive_a);
    } else {
      LogMgr::create_as_plugin("sink-b", &receive_b);
    }
    if (i % 100 == 0) {
      select_util(LogMgr::Config());
    }
  }
  stop_flag = true;
  for (std::thread &th : thread_arr) {
    th.join();
  }
  EXPECT_GT(call_count.load(), 0);
  EXPECT_EQ(mismatch_count.load(), 0);
}

} // namespace
