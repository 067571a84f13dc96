#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/task/test/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using kiv::task::GuiMsg;
using kiv::task::RunLoopGui;
using kiv::task::RunLoopGuiImpl;
using kiv::task::RunLoopManager;
namespace kt = kiv::task::test;
using kt::Recorder;

// The GUI thread: registers the GUI loop, adds the recorder, runs the loop
// until it leaves, then takes everything down again so that the next test
// finds the singleton as it was.
class GuiThread {
public:
  explicit GuiThread(Recorder &rec, std::function<void()> in_loop = {}) : _rec(rec) {
    _thread = std::thread([this, in_loop] {
      RunLoopGui &gui = RunLoopGui::use_instance();
      RunLoopManager::use_instance().push_current(gui);
      gui.add(_rec.use_observer());
      _running_flag = true;
      _run_result_flag = gui.run();
      gui.remove(_rec.use_observer());
      RunLoopManager::use_instance().pop_current(gui);
      gui.release();
      _finished_flag = true;
    });
    EXPECT_TRUE(kt::wait_until([this] { return _running_flag.load(); }));
  }
  ~GuiThread() { _thread.join(); }
  GuiThread(const GuiThread &) = delete;
  GuiThread &operator=(const GuiThread &) = delete;

  bool is_finished() const { return _finished_flag; }
  bool get_run_result() const { return _run_result_flag; }

private:
  Recorder &_rec;
  std::thread _thread;
  std::atomic<bool> _running_flag{false};
  std::atomic<bool> _run_result_flag{true};
  std::atomic<bool> _finished_flag{false};
};

TEST(RunLoopGui, events_are_served_and_stop_ends_the_loop_with_exit_notices) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  {
    GuiThread thread(rec);
    rec.send(1);
    rec.send(2);
    ASSERT_TRUE(kt::wait_until([&] { return rec._nbr_events == 2; }));
    {
      const kt::Watchdog watchdog("RunLoopGui::stop()");
      RunLoopGui::use_instance().stop();
    }
    EXPECT_TRUE(kt::wait_until([&] { return thread.is_finished(); }));
    EXPECT_FALSE(thread.get_run_result());
  }
  EXPECT_NE(std::find(log.begin(), log.end(), "rec exit"), log.end());
  EXPECT_LT(std::find(log.begin(), log.end(), "rec event 2"), std::find(log.begin(), log.end(), "rec exit"));
}

TEST(RunLoopGui, a_lost_wake_up_is_served_by_the_poll) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  GuiThread thread(rec);
  RunLoopGui &gui = RunLoopGui::use_instance();
  // Each time with the loop asleep in its poll, where only the bound wakes it.
  for (int val = 1; val <= 2; ++val) {
    ASSERT_TRUE(kt::wait_until([&] { return gui.use_impl().is_waiting(); }));
    gui.use_impl().swallow_next_wake_up();
    rec.send(val);
    ASSERT_TRUE(kt::wait_until([&] { return rec._nbr_events == val; }));
  }
  gui.quit();
  EXPECT_TRUE(kt::wait_until([&] { return thread.is_finished(); }));
}

TEST(RunLoopGui, quit_leaves_run_without_exit_notices) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  {
    GuiThread thread(rec);
    RunLoopGui::use_instance().quit();
    EXPECT_TRUE(kt::wait_until([&] { return thread.is_finished(); }));
  }
  // The only exit notice comes from the removal after run().
  EXPECT_EQ(std::count(log.begin(), log.end(), "rec exit"), 1);
  EXPECT_EQ(log.back(), "rec exit");
}

TEST(RunLoopGui, gui_events_are_bracketed_by_pre_and_post_notices_outside_a_pass_only) {
  std::vector<std::string> log;
  Recorder rec("rec", log);
  RunLoopGui &gui = RunLoopGui::use_instance();
  RunLoopManager::use_instance().push_current(gui);
  gui.add(rec.use_observer());
  gui.notify_pre_gui_event();
  EXPECT_TRUE(gui.is_processing_event());
  gui.notify_pre_gui_event(); // nested: opens nothing
  gui.notify_post_gui_event();
  EXPECT_TRUE(gui.is_processing_event());
  gui.notify_post_gui_event();
  EXPECT_FALSE(gui.is_processing_event());
  gui.notify_post_gui_event(); // nothing left to close
  EXPECT_EQ(std::count(log.begin(), log.end(), "rec post"), 1);

  // Inside a running pass, a GUI event gets no notices of its own.
  log.clear();
  rec._on_event_fn = [&] {
    gui.notify_pre_gui_event();
    gui.notify_post_gui_event();
    EXPECT_TRUE(gui.is_processing_event());
  };
  rec.send(1);
  gui.req_process();
  rec._on_event_fn = nullptr;
  EXPECT_EQ(std::count(log.begin(), log.end(), "rec post"), 1);
  EXPECT_EQ(rec._nbr_events, 1);
  gui.remove(rec.use_observer());
  RunLoopManager::use_instance().pop_current(gui);
}

void record_crumb(const GuiMsg &msg, void *user_data_ptr) {
  static_cast<std::vector<std::uint32_t> *>(user_data_ptr)->push_back(msg._code);
}

TEST(RunLoopGui, the_crumb_procedure_gets_unhandled_key_messages_only) {
  RunLoopGuiImpl &impl = RunLoopGui::use_instance().use_impl();
  std::vector<std::uint32_t> seen;
  impl.handle_crumb_event(0, GuiMsg{RunLoopGuiImpl::Msg_KEY_DOWN, nullptr}); // nothing bound yet
  impl.bind_crumb(&record_crumb, &seen);
  struct Case {
    int flag;
    std::uint32_t code;
    bool called;
  };
  const Case case_arr[] = {
      {0, RunLoopGuiImpl::Msg_KEY_DOWN, true}, {0, RunLoopGuiImpl::Msg_KEY_UP, true},
      {0, RunLoopGuiImpl::Msg_CHAR, true},     {0, RunLoopGuiImpl::Msg_SYS_KEY_DOWN, true},
      {0, RunLoopGuiImpl::Msg_SYS_KEY_UP, true}, {0, RunLoopGuiImpl::Msg_UNICHAR, true},
      {1, RunLoopGuiImpl::Msg_KEY_DOWN, false}, {0, RunLoopGuiImpl::Msg_TIMER, false},
      {0, 259, false},
  };
  std::vector<std::uint32_t> expected;
  for (const Case &c : case_arr) {
    impl.handle_crumb_event(c.flag, GuiMsg{c.code, nullptr});
    if (c.called) {
      expected.push_back(c.code);
    }
  }
  impl.bind_crumb(nullptr, nullptr);
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(impl.is_processing_timer_message());
}

} // namespace
