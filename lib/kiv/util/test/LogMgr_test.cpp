#include "kiv/util/LogMgr.h"

#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kiv::util::LogLine;
using kiv::util::LogMgr;

std::vector<std::string> split(const std::string &txt, char sep) {
  std::vector<std::string> part_arr;
  std::string part;
  std::istringstream in(txt);
  while (std::getline(in, part, sep)) {
    part_arr.push_back(part);
  }
  if (!txt.empty() && txt.back() == sep) {
    part_arr.emplace_back();
  }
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

// The message field of a file line (the fourth tab-separated field).
std::string msg_of(const std::string &line) {
  const std::vector<std::string> field_arr = split(line, '\t');
  return field_arr.size() > 3 ? field_arr[3] : std::string();
}

// Each test starts with a fresh writer: the line count never resets otherwise.
class LogMgrFile : public ::testing::Test {
protected:
  void SetUp() override { LogMgr::force_destroy(); }
  void TearDown() override { LogMgr::force_destroy(); }

  kiv::test::TempDir _dir;
  std::string _path = _dir / "log.txt";
};

TEST_F(LogMgrFile, OpenFileWritesLogStartedAsLineZero) {
  ASSERT_EQ(LogMgr::use_instance().open_file(_path), 0);
  EXPECT_EQ(LogMgr::use_instance().get_filename(), _path);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 1u);
  const std::vector<std::string> field_arr = split(line_arr[0], '\t');
  ASSERT_EQ(field_arr.size(), 5u);
  EXPECT_EQ(field_arr[0], "0");
  EXPECT_EQ(field_arr[1], std::to_string(::gettid()));
  EXPECT_EQ(field_arr[3], "Log started");
  EXPECT_EQ(field_arr[4], "");
}

TEST_F(LogMgrFile, ALineCarriesOrderThreadSecondsMessageAndScope) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  mgr.write("with line", "scope.cpp", 12);
  mgr.write("no line", "scope.cpp", 0);
  mgr.write("negative line", "", -5);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 4u);
  const std::string tid = std::to_string(::gettid());
  struct Case {
    size_t idx;
    const char *ord;
    const char *msg;
    const char *scope;
  };
  const Case case_arr[] = {
      {1, "1", "with line", "scope.cpp, 12"},
      {2, "2", "no line", "scope.cpp"},
      {3, "3", "negative line", ""},
  };
  for (const Case &c : case_arr) {
    SCOPED_TRACE(c.msg);
    const std::vector<std::string> field_arr = split(line_arr[c.idx], '\t');
    ASSERT_EQ(field_arr.size(), 5u);
    EXPECT_EQ(field_arr[0], c.ord);
    EXPECT_EQ(field_arr[1], tid);
    // Seconds with exactly three decimals.
    const std::string &sec = field_arr[2];
    ASSERT_GE(sec.size(), 5u);
    EXPECT_EQ(sec[sec.size() - 4], '.');
    EXPECT_LT(std::stod(sec), 60.0);
    EXPECT_EQ(field_arr[3], c.msg);
    EXPECT_EQ(field_arr[4], c.scope);
  }
}

TEST_F(LogMgrFile, TheThreadIdIsThatOfTheFlushingThread) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  long writer_tid = 0;
  std::thread writer([&] {
    writer_tid = ::gettid();
    mgr.write_cache("cached elsewhere", "", -1);
  });
  writer.join();
  mgr.flush();
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_NE(writer_tid, ::gettid());
  EXPECT_EQ(split(line_arr[1], '\t')[1], std::to_string(::gettid()));
}

TEST_F(LogMgrFile, CachedLinesBeforeOpenComeFirstAndWrittenOnesAreLost) {
  LogMgr &mgr = LogMgr::use_instance();
  mgr.write_cache("early cached", "", -1);
  mgr.write("early written", "", -1);
  mgr.write_cache("late cached", "", -1);
  ASSERT_EQ(mgr.open_file(_path), 0);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 2u);
  // The written line was flushed with the early cached one while no file was open.
  EXPECT_EQ(msg_of(line_arr[0]), "late cached");
  EXPECT_EQ(split(line_arr[0], '\t')[0], "2");
  EXPECT_EQ(msg_of(line_arr[1]), "Log started");
}

TEST_F(LogMgrFile, UpTo63CachedLinesWaitForTheFile) {
  LogMgr &mgr = LogMgr::use_instance();
  for (int i = 0; i < 70; ++i) {
    EXPECT_EQ(mgr.needs_flush(), i >= 63 && i % 63 == 0) << i;
    mgr.write_cache(std::to_string(i).c_str(), "", -1);
  }
  ASSERT_EQ(mgr.open_file(_path), 0);
  const std::vector<std::string> line_arr = lines_of(_path);
  // The ring was full at line 63 and flushed into nowhere: 63..69 remain.
  ASSERT_EQ(line_arr.size(), 8u);
  EXPECT_EQ(msg_of(line_arr[0]), "63");
  EXPECT_EQ(msg_of(line_arr[6]), "69");
  EXPECT_EQ(msg_of(line_arr[7]), "Log started");
}

TEST_F(LogMgrFile, AFullRingIsFlushedBeforeTheNextLine) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  for (int i = 0; i < 63; ++i) {
    mgr.write_cache("x", "", -1);
  }
  EXPECT_TRUE(mgr.needs_flush());
  EXPECT_EQ(lines_of(_path).size(), 1u);
  mgr.write_cache("y", "", -1);
  EXPECT_FALSE(mgr.needs_flush());
  EXPECT_EQ(lines_of(_path).size(), 64u);
  mgr.flush();
  EXPECT_EQ(lines_of(_path).size(), 65u);
}

TEST_F(LogMgrFile, OpeningTheSameFileTwiceLeavesOnlyTheSecondStart) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  mgr.write("first life", "", -1);
  ASSERT_EQ(mgr.open_file(_path), 0);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 1u);
  EXPECT_EQ(msg_of(line_arr[0]), "Log started");
  // The count goes on: Log started, first life, Log started.
  EXPECT_EQ(split(line_arr[0], '\t')[0], "2");
}

TEST_F(LogMgrFile, AnExistingFileIsEmptied) {
  {
    std::ofstream old(_path);
    old << "old content\n";
  }
  ASSERT_EQ(LogMgr::use_instance().open_file(_path), 0);
  EXPECT_EQ(kiv::test::read_file(_path).find("old content"), std::string::npos);
}

TEST_F(LogMgrFile, AFileThatCannotBeOpenedGivesMinusOneAndLoggingGoesOn) {
  // A regular file stands where the folder should be: fails also for root.
  { std::ofstream blocker(_dir / "blocker"); }
  LogMgr &mgr = LogMgr::use_instance();
  EXPECT_EQ(mgr.open_file(_dir / "blocker/log.txt"), -1);
  EXPECT_EQ(mgr.get_filename(), "");
  EXPECT_NO_THROW(mgr.write("lost", "", -1));
  ASSERT_EQ(mgr.open_file(_path), 0);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 1u);
  // "lost" took number 0.
  EXPECT_EQ(split(line_arr[0], '\t')[0], "1");
}

TEST_F(LogMgrFile, MessagesAndScopesAreCutAt1023Characters) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  const std::string long_txt(2000, 'a');
  mgr.write(long_txt.c_str(), long_txt.c_str(), -1);
  const std::vector<std::string> field_arr = split(lines_of(_path)[1], '\t');
  ASSERT_EQ(field_arr.size(), 5u);
  EXPECT_EQ(field_arr[3], std::string(1023, 'a'));
  EXPECT_EQ(field_arr[4], std::string(1023, 'a'));
}

// Lines without a file are cheap, so the limit is reached without a
// million-line file.
TEST_F(LogMgrFile, AfterAMillionLinesNothingMoreIsWritten) {
  LogMgr &mgr = LogMgr::use_instance();
  for (int i = 0; i < LogMgr::MAX_LINE_COUNT - 1; ++i) {
    mgr.write_cache("x", "", -1);
  }
  // Line 999999 is the millionth and last.
  ASSERT_EQ(mgr.open_file(_path), 0);
  mgr.write("dropped", "", -1);
  mgr.write_cache("dropped too", "", -1);
  mgr.flush();
  ASSERT_EQ(mgr.open_file(_path), 0);
  mgr.write("still dropped", "", -1);
  EXPECT_EQ(kiv::test::read_file(_path), "");
}

TEST_F(LogMgrFile, TheLastAcceptedLineIsNumber999999) {
  LogMgr &mgr = LogMgr::use_instance();
  for (int i = 0; i < LogMgr::MAX_LINE_COUNT - 1; ++i) {
    mgr.write_cache("x", "", -1);
  }
  ASSERT_EQ(mgr.open_file(_path), 0);
  mgr.write("dropped", "", -1);
  const std::vector<std::string> line_arr = lines_of(_path);
  // 999999 = 63 * 15873: the last full ring of cached lines waits for the file.
  ASSERT_EQ(line_arr.size(), 64u);
  EXPECT_EQ(split(line_arr[0], '\t')[0], "999936");
  EXPECT_EQ(split(line_arr[63], '\t')[0], "999999");
  EXPECT_EQ(msg_of(line_arr[63]), "Log started");
}

TEST_F(LogMgrFile, TheAuxStreamGetsEachMessageWithATab) {
  LogMgr &mgr = LogMgr::use_instance();
  std::ostringstream aux;
  mgr.write_cache("before", "", -1);
  mgr.use_aux_stream(aux);
  EXPECT_EQ(aux.str(), "");
  mgr.write("one", "scope", 3);
  mgr.write_cache("two", "", -1);
  mgr.stop_using_aux_stream();
  mgr.write("three", "", -1);
  EXPECT_EQ(aux.str(), "one\t\ntwo\t\n");
}

TEST_F(LogMgrFile, CloseVariantsFlushCloseAndForgetTheName) {
  using Close = void (LogMgr::*)();
  const Close close_arr[] = {&LogMgr::close_file, &LogMgr::close_file_no_guard};
  for (Close close : close_arr) {
    LogMgr &mgr = LogMgr::use_instance();
    ASSERT_EQ(mgr.open_file(_path), 0);
    mgr.write_cache("pending", "", -1);
    (mgr.*close)();
    EXPECT_EQ(mgr.get_filename(), "");
    mgr.write("after close", "", -1);
    const std::vector<std::string> line_arr = lines_of(_path);
    ASSERT_EQ(line_arr.size(), 2u);
    EXPECT_EQ(msg_of(line_arr[1]), "pending");
  }
}

TEST_F(LogMgrFile, DestructionFlushesCachedLines) {
  ASSERT_EQ(LogMgr::use_instance().open_file(_path), 0);
  LogMgr::use_instance().write_cache("pending", "", -1);
  LogMgr::force_destroy();
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(msg_of(line_arr[1]), "pending");
}

TEST_F(LogMgrFile, ThreadsLogConcurrentlyWithoutLosingLines) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  const int nbr_thread = 4;
  const int nbr_line = 500;
  std::vector<std::thread> thread_arr;
  for (int t = 0; t < nbr_thread; ++t) {
    thread_arr.emplace_back([&mgr, t] {
      const char msg_0[] = {'t', static_cast<char>('0' + t), '\0'};
      for (int i = 0; i < nbr_line; ++i) {
        if (i % 2 == 0) {
          mgr.write_cache(msg_0, "", -1);
        } else {
          mgr.write(msg_0, "", -1);
        }
      }
    });
  }
  for (std::thread &th : thread_arr) {
    th.join();
  }
  mgr.flush();
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), size_t(1 + nbr_thread * nbr_line));
  for (size_t i = 0; i < line_arr.size(); ++i) {
    EXPECT_EQ(split(line_arr[i], '\t')[0], std::to_string(i));
  }
}

// A stream that logs, and reads the writer's file name, whenever it is
// flushed: the writer flushes it while holding its lock.
class LoggingStream : public std::ostream {
public:
  LoggingStream() : std::ostream(&_buf) {}
  std::string str() const { return _buf.str(); }
  std::string _seen_filename;

private:
  class Buf : public std::stringbuf {
  public:
    explicit Buf(LoggingStream &owner) : _owner(owner) {}

  protected:
    int sync() override {
      LogMgr &mgr = LogMgr::use_instance();
      mgr.write("nested write", "", -1);
      mgr.write_cache("nested cache", "", -1);
      mgr.flush();
      _owner._seen_filename = mgr.get_filename();
      return std::stringbuf::sync();
    }

  private:
    LoggingStream &_owner;
  };

  Buf _buf{*this};
};

TEST_F(LogMgrFile, AStreamThatLogsWhileBeingWrittenNeitherHangsNorAddsLines) {
  LogMgr &mgr = LogMgr::use_instance();
  ASSERT_EQ(mgr.open_file(_path), 0);
  LoggingStream aux;
  mgr.use_aux_stream(aux);
  mgr.write("outer", "", -1);
  mgr.stop_using_aux_stream();
  mgr.write("after", "", -1);
  EXPECT_EQ(aux.str(), "outer\t\n");
  EXPECT_EQ(aux._seen_filename, _path);
  const std::vector<std::string> line_arr = lines_of(_path);
  ASSERT_EQ(line_arr.size(), 3u);
  EXPECT_EQ(msg_of(line_arr[1]), "outer");
  EXPECT_EQ(msg_of(line_arr[2]), "after");
  EXPECT_EQ(split(line_arr[2], '\t')[0], "2");
}

// Made before the writer and its timer, so destroyed after both at exit.
struct LateLogger {
  ~LateLogger() {
    LogMgr::use_instance().write_cache("late cached", "", -1);
    LogMgr::use_instance().write("late written", "", -1);
  }
};

TEST(LogMgrExit, LinesLoggedAfterTheExitFlushAreAcceptedSafely) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this test again from the start: it finds the parent's path.
  const char *const ENV_NAME = "KIV_TEST_LOG_MGR_EXIT_PATH";
  std::unique_ptr<kiv::test::TempDir> dir_ptr;
  std::unique_ptr<kiv::test::ScopedEnv> env_ptr;
  std::string path;
  if (const char *path_0 = std::getenv(ENV_NAME)) {
    path = path_0;
  } else {
    dir_ptr = std::make_unique<kiv::test::TempDir>();
    path = *dir_ptr / "log.txt";
    env_ptr = std::make_unique<kiv::test::ScopedEnv>(ENV_NAME, path);
  }
  EXPECT_EXIT(
      {
        static LateLogger late_logger;
        LogMgr::force_destroy();
        LogMgr::use_instance().open_file(path);
        LogMgr::use_instance().write_cache("pending at exit", "", -1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const std::vector<std::string> line_arr = lines_of(path);
  ASSERT_EQ(line_arr.size(), 2u);
  EXPECT_EQ(msg_of(line_arr[0]), "Log started");
  EXPECT_EQ(msg_of(line_arr[1]), "pending at exit");
}

TEST(LogMgrFlushLine, WritesTheFullOrTheShortForm) {
  LogLine line;
  line.set_log(5, 2.5, "msg", "scope", 9);
  std::ostringstream full;
  LogMgr::flush_line(full, line, true);
  EXPECT_EQ(full.str(), std::string("5\t").append(std::to_string(::gettid())).append("\t2.500\tmsg\tscope, 9\n"));
  std::ostringstream shrt;
  LogMgr::flush_line(shrt, line, false);
  EXPECT_EQ(shrt.str(), "msg\t\n");
}

} // namespace
