#include "TestHelpers.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/sys/Err.h"
#include "kiv/sys/win32/Process.h"
#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kiv::sys::test {
namespace {

namespace fs = std::filesystem;
using kiv::odbg::Debugger;
using kiv::test::LogCapture;
using kiv::test::TempDir;
using namespace kiv::sys::win32;

// Tests run in parallel: each names its copy of the helper program after
// itself and this process, so that no test finds or kills another's.
class ProcessTest : public ::testing::Test {
protected:
  std::string make_helper(const std::string &tag) {
    _name = "kivw" + std::to_string(::getpid()) + "_" + tag;
    _path = _dir / _name;
    fs::copy_file(KIV_TEST_HELPER_KIV_SYS_HELPER, _path);
    fs::permissions(_path, fs::perms::owner_all);
    return _path;
  }

  ~ProcessTest() override {
    if (!_name.empty()) {
      kill_process_by_name(_name.c_str(), 5.0);
    }
  }

  // Processes of this user running the executable _name.
  std::vector<long> list_helpers() const {
    std::vector<long> pid_arr;
    for (const auto &ent : fs::directory_iterator("/proc")) {
      const std::string id = ent.path().filename().string();
      if (id.find_first_not_of("0123456789") != std::string::npos) {
        continue;
      }
      std::error_code ec;
      const fs::path exe = fs::read_symlink(ent.path() / "exe", ec);
      if (!ec && exe.filename() == _name) {
        pid_arr.push_back(std::stol(id));
      }
    }
    return pid_arr;
  }

  bool wait_for_count(std::size_t count) {
    return wait_until([&] { return list_helpers().size() == count; });
  }

  TempDir _dir;
  std::string _name;
  std::string _path;
};

TEST_F(ProcessTest, ExecuteProcessOfAMissingFileLogsAndReturnsTheCreateError) {
  LogCapture cap;
  EXPECT_EQ(execute_process(_dir / "missing", "", 0, false, true, false), Err_CANNOT_CREATE_PROCESS);
  EXPECT_TRUE(cap.contains("execute_process(): Lauching \"" + (_dir / "missing") + "\""));
  EXPECT_TRUE(cap.contains("execute_process(): Cannot create process. Returned Windows error code 0x00000002."));
}

TEST_F(ProcessTest, ExecuteProcessRefusesAPathThatIsNotUtf8AndStartsNothing) {
  LogCapture cap;
  const int ret = execute_process(_dir / "bad\xFF", "", 0, false, false, false);
  EXPECT_LT(ret, 0);
  EXPECT_NE(ret, Err_CANNOT_CREATE_PROCESS);
  EXPECT_FALSE(cap.contains("Lauching"));
}

TEST_F(ProcessTest, ExecuteProcessStartsTheProgramAndKillEndsIt) {
  const std::string path = make_helper("start");
  EXPECT_EQ(execute_process(path, "", 0, false, true, false), 0);
  ASSERT_TRUE(wait_for_count(1));
  unsigned long pid = 0;
  EXPECT_TRUE(find_process(pid, _name));
  EXPECT_EQ(long(pid), list_helpers().front());

  LogCapture cap;
  EXPECT_EQ(kill_process_by_name(_name.c_str(), 5.0), 0);
  EXPECT_TRUE(list_helpers().empty());
  EXPECT_FALSE(find_process(pid, _name));
  EXPECT_EQ(pid, 0u);
  EXPECT_TRUE(cap.contains("kill_process_by_name(): Remaining process \"" + _name +
                           "\" has been detected and must be killed."));
}

TEST_F(ProcessTest, KillEndsEveryMatchingProcessInTurn) {
  const std::string path = make_helper("two");
  ASSERT_EQ(execute_process(path, "", 0, false, false, false), 0);
  ASSERT_EQ(execute_process(path, "", 0, false, false, false), 0);
  ASSERT_TRUE(wait_for_count(2));
  LogCapture cap;
  EXPECT_EQ(kill_process_by_name(_name.c_str(), 5.0), 0);
  EXPECT_TRUE(list_helpers().empty());
  int detected_cnt = 0;
  for (const LogCapture::Line &line : cap.lines()) {
    if (line.text.find("Remaining process") != std::string::npos) {
      EXPECT_EQ(line.level, Debugger::Level_INFO);
      ++detected_cnt;
    }
  }
  EXPECT_EQ(detected_cnt, 2);
}

TEST_F(ProcessTest, KillWithNoMatchingProcessReturnsZeroWithoutLogging) {
  LogCapture cap;
  const std::string name = "kiv-none-" + std::to_string(::getpid());
  EXPECT_EQ(kill_process_by_name(name.c_str(), 1.0), 0);
  EXPECT_EQ(kill_process_by_name("", 1.0), 0);
  EXPECT_EQ(kill_process_by_name(nullptr, 1.0), 0);
  EXPECT_TRUE(cap.lines().empty());
}

TEST_F(ProcessTest, OnlyTheExactExecutableNameMatches) {
  const std::string path = make_helper("exact");
  ASSERT_EQ(execute_process(path, "", 0, false, false, false), 0);
  ASSERT_TRUE(wait_for_count(1));
  std::string upper = _name;
  for (char &c : upper) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
  }
  for (const std::string &other : {_name.substr(0, _name.size() - 1), _name.substr(1), _name + "x", upper, path}) {
    SCOPED_TRACE(other);
    unsigned long pid = 1;
    EXPECT_FALSE(find_process(pid, other));
    EXPECT_EQ(pid, 0u);
    EXPECT_EQ(kill_process_by_name(other.c_str(), 1.0), 0);
  }
  EXPECT_EQ(list_helpers().size(), 1u);
}

TEST_F(ProcessTest, KillWithoutWaitReturnsAtOnceAndTheProcessStillEnds) {
  const std::string path = make_helper("nowait");
  ASSERT_EQ(execute_process(path, "", 0, false, false, false), 0);
  ASSERT_EQ(execute_process(path, "", 0, false, false, false), 0);
  ASSERT_TRUE(wait_for_count(2));
  EXPECT_EQ(kill_process_by_name(_name.c_str(), 0.0), 0);
  EXPECT_TRUE(wait_for_count(0));
}

TEST_F(ProcessTest, InvalidUtf8NameIsLoggedAndFindsNothing) {
  LogCapture cap;
  unsigned long pid = 1;
  EXPECT_FALSE(find_process(pid, "bad\xFF"));
  EXPECT_EQ(pid, 0u);
  EXPECT_TRUE(cap.contains("find_process(): illformed UTF-8 path."));
}

TEST_F(ProcessTest, ProgramRunsInTheWorkingFolderGiven) {
  const std::string path = make_helper("cwd");
  TempDir work;
  ASSERT_EQ(execute_process(path, work.path(), 0, false, false, false), 0);
  ASSERT_TRUE(wait_for_count(1));
  const long pid = list_helpers().front();
  EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd"), fs::canonical(work.path()));

  LogCapture cap;
  EXPECT_EQ(execute_process(path, work / "missing", 0, false, false, false), Err_CANNOT_CREATE_PROCESS);
  EXPECT_TRUE(cap.contains("execute_process(): Cannot create process."));
}

TEST_F(ProcessTest, DescriptorsAreInheritedOnlyWhenAsked) {
  const std::string path = make_helper("fds");
  const int fd = ::open("/dev/null", O_RDONLY); // no close-on-exec
  ASSERT_GE(fd, 3);
  const std::string fd_name = std::to_string(fd);
  for (const bool inherit : {false, true}) {
    SCOPED_TRACE(inherit);
    ASSERT_EQ(execute_process(path, "", 0, inherit, false, false), 0);
    ASSERT_TRUE(wait_for_count(1));
    const std::string fd_path = "/proc/" + std::to_string(list_helpers().front()) + "/fd/" + fd_name;
    EXPECT_EQ(fs::exists(fs::symlink_status(fd_path)), inherit);
    ASSERT_EQ(kill_process_by_name(_name.c_str(), 5.0), 0);
  }
  ::close(fd);
}

void collect_thread(void *user_data, int handle, unsigned long thread_id) {
  EXPECT_GE(handle, 0);
  static_cast<std::set<unsigned long> *>(user_data)->insert(thread_id);
}

TEST(IterateOnThreads, VisitsTheThreadsOfTheProcessWithOrWithoutTheCaller) {
  std::atomic<bool> stop_flag{false};
  std::atomic<long> other_tid{0};
  std::thread other([&] {
    other_tid = long(::gettid());
    while (!stop_flag) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  ASSERT_TRUE(wait_until([&] { return other_tid != 0; }));
  const auto self = static_cast<unsigned long>(::gettid());
  const auto pid = static_cast<unsigned long>(::getpid());

  std::set<unsigned long> seen;
  EXPECT_EQ(iterate_on_threads(pid, false, collect_thread, &seen, 0), 0);
  EXPECT_EQ(seen.count(self), 0u);
  EXPECT_EQ(seen.count(static_cast<unsigned long>(other_tid.load())), 1u);

  seen.clear();
  EXPECT_EQ(iterate_on_threads(pid, true, collect_thread, &seen, 0), 0);
  EXPECT_EQ(seen.count(self), 1u);
  EXPECT_EQ(seen.count(static_cast<unsigned long>(other_tid.load())), 1u);
  stop_flag = true;
  other.join();

  seen.clear();
  EXPECT_EQ(iterate_on_threads(ULONG_MAX, true, collect_thread, &seen, 0), 0);
  EXPECT_TRUE(seen.empty());
}

} // namespace
} // namespace kiv::sys::test
