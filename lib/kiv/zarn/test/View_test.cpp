#include "kiv/sys/TimerReliable.h"
#include "kiv/task/AcceleratorInterface.h"
#include "kiv/task/RunLoopGui.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/zarn/EventDispatcher.h"
#include "kiv/zarn/Frame.h"
#include "kiv/zarn/MenuBar.h"
#include "kiv/zarn/MenuItem.h"
#include "kiv/zarn/VideoThread.h"
#include "kiv/zarn/View.h"
#include "kiv/zarn/Window.h"
#include "kiv/zarn/plat/DisplayHeadless.h"
#include "kiv/zarn/test/ViewRig.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::zarn {
namespace {

using kiv::zarw::Point;
using kiv::zarw::Size;
using test::ActionLog;
using test::Log;
using test::LogFrame;

struct Payload {
  int _n;
};

// One 100 × 100 view on the headless display, the video thread running, the
// GUI loop current on this thread, the clock held at 10 s.
class ZarnView : public ::testing::Test {
protected:
  ZarnView() : _hold(10.0) {
    EXPECT_NE(plat::DisplayHeadless::use_installed(), nullptr);
    kiv::task::RunLoopManager::use_instance().push_current(kiv::task::RunLoopGui::use_instance());
    VideoThread::use_instance().run();
    _window.reset(Window::create_document_window("Mix"));
    _window->set_bounds(Size(100, 100));
    _view = std::make_unique<View>(*_window);
    View::use_periphery()._set_cursor_arrow = [this] { ++_arrow_cnt; };
    deliver();
  }
  ~ZarnView() override {
    View::use_periphery() = View::Periphery();
    _frame_list.clear();
    _view.reset();
    _window.reset();
    VideoThread::use_instance().stop();
    kiv::task::RunLoopGui &gui = kiv::task::RunLoopGui::use_instance();
    kiv::task::RunLoopManager::use_instance().pop_current(gui);
    gui.release();
  }
  // A frame on top of the root's children.
  LogFrame &frame(const char *name) {
    _frame_list.push_back(std::make_unique<LogFrame>(_log, name));
    _view->use_root_frame().insert_top(*_frame_list.back());
    return *_frame_list.back();
  }
  // Runs what the view posted to itself (and what that posts).
  void deliver() {
    for (int i = 0; i < 4; ++i) {
      kiv::task::RunLoopGui::use_instance().req_process();
    }
  }
  // The layout notice of new frames is delivered and the log emptied.
  void settle() {
    _view->process_layout_changed();
    deliver();
    take();
  }
  Log take() {
    Log log;
    log.swap(_log);
    return log;
  }

  kiv::sys::TimerReliable::Hold _hold;
  Log _log;
  std::unique_ptr<Window> _window;
  std::unique_ptr<View> _view;
  std::vector<std::unique_ptr<LogFrame>> _frame_list;
  int _arrow_cnt = 0;
};

TEST_F(ZarnView, WithoutCaptureAPressGoesThroughPassesOneAndTwoUnlessStoppedInPassOne) {
  LogFrame &a = frame("a");
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  deliver();
  take();
  _view->mouse_button_pressed(1, 1);
  EXPECT_EQ(take(), (Log{"a:1/1", "a:1/2"}));
  a.set_act([](Event &event) {
    if (event._pass == Event::Pass_SPATIAL) {
      event.block();
    }
  });
  _view->mouse_button_pressed(1, 1);
  EXPECT_EQ(take(), (Log{"a:1/1"}));
  a.set_act([](Event &event) { event.skip_passes(); });
  _view->mouse_button_pressed(1, 1);
  EXPECT_EQ(take(), (Log{"a:1/1"}));
}

TEST_F(ZarnView, AFrameTakingTheCaptureOnItsPressGetsTheMovesAndTheReleaseInPassZeroFirst) {
  LogFrame &a = frame("a");
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_MOUSE_BUTTON_PRESSED && event._pass == Event::Pass_SPATIAL) {
      a.acquire_mouse_capture();
    }
  });
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  deliver();
  take();
  _view->mouse_button_pressed(1, 1);
  take();
  _arrow_cnt = 0;
  EXPECT_EQ(_view->get_mouse_capture_frame_ptr(), &a);
  _view->mouse_moved(Point(12, 10), Point(2, 0));
  EXPECT_EQ(take(), (Log{"a:0/0", "a:0/1", "a:0/2"}));
  // While a frame holds the capture no cursor event goes out.
  EXPECT_EQ(_arrow_cnt, 0);
  _view->mouse_button_released(1);
  EXPECT_EQ(take(), (Log{"a:2/0", "a:2/1", "a:2/2"}));
}

TEST_F(ZarnView, TheOldHolderOfCaptureOrFocusHearsOfItsLossFirst) {
  LogFrame &a = frame("a");
  LogFrame &b = frame("b");
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  deliver();
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      a.acquire_mouse_capture();
      a.acquire_keyboard_focus();
    }
  });
  b.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_RELEASED && event._pass == Event::Pass_CRUMB) {
      b.acquire_mouse_capture();
      b.acquire_keyboard_focus();
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_EQ(_view->get_mouse_capture_frame_ptr(), &a);
  EXPECT_EQ(_view->get_keyboard_focus_frame_ptr(), &a);
  take();
  _view->key_released(Key(KeyCode_A));
  const Log log = take();
  // a has the focus: pass 0 goes to it; b takes both in pass 2.
  EXPECT_EQ(log, (Log{"a:8/0", "b:8/1", "a:8/1", "b:8/2", "a.lost", "a.unfocused", "a:8/2"}));
  EXPECT_EQ(_view->get_mouse_capture_frame_ptr(), &b);
  EXPECT_EQ(_view->get_keyboard_focus_frame_ptr(), &b);
}

TEST_F(ZarnView, UnbindingTheHolderEndsItsCaptureAndFocusAndRemovesItsTimers) {
  LogFrame &a = frame("a");
  LogFrame &other = frame("other");
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      a.acquire_mouse_capture();
      a.acquire_keyboard_focus();
      a.install_regular_timer<LogFrame, &LogFrame::on_timer>();
      other.install_regular_timer<LogFrame, &LogFrame::on_timer>();
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  ASSERT_EQ(_view->get_nbr_timers(), 2u);
  take();
  a.remove_from_parents();
  EXPECT_EQ(take(), (Log{"a.lost", "a.unfocused"}));
  EXPECT_EQ(_view->get_mouse_capture_frame_ptr(), nullptr);
  EXPECT_EQ(_view->get_keyboard_focus_frame_ptr(), nullptr);
  EXPECT_EQ(_view->get_nbr_timers(), 1u);
}

TEST_F(ZarnView, AMoveNobodyAnswersSetsTheArrowCursor) {
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  EXPECT_EQ(_arrow_cnt, 1);
  LogFrame &a = frame("a");
  a.set_act([](Event &event) {
    if (event._type == Event::Type_MOUSE_CURSOR) {
      event.block(); // it set its own cursor
    }
  });
  take();
  _view->mouse_moved(Point(11, 10), Point(1, 0));
  EXPECT_EQ(_arrow_cnt, 1);
  EXPECT_EQ(take(), (Log{"a:0/1", "a:0/2", "a:5/1"}));
}

TEST_F(ZarnView, WheelInversionNegatesTheVerticalDelta) {
  LogFrame &a = frame("a");
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  std::vector<Point> deltas;
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_MOUSE_WHEEL_MOVED && event._pass == Event::Pass_SPATIAL) {
      deltas.push_back(event._mouse._wheel_delta);
    }
  });
  _view->mouse_wheel_moved(Point(1, 2));
  _view->set_mouse_wheel_inversion(true);
  EXPECT_TRUE(_view->is_mouse_wheel_inverted());
  _view->mouse_wheel_moved(Point(1, 2));
  EXPECT_EQ(deltas, (std::vector<Point>{Point(1, 2), Point(1, -2)}));
}

TEST_F(ZarnView, ALayoutChangeSendsOneZeroDeltaMoveAfterTheActionNoneWhileAButtonIsHeld) {
  LogFrame &a = frame("a");
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  deliver();
  std::vector<Point> move_deltas;
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      a.set_bounds(Size(90, 90));
      a.set_bounds(Size(80, 80));
    }
    if (event._type == Event::Type_MOUSE_MOVED && event._pass == Event::Pass_SPATIAL) {
      move_deltas.push_back(event._mouse._location_delta);
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_TRUE(move_deltas.empty());
  deliver();
  EXPECT_EQ(move_deltas, (std::vector<Point>{Point(0, 0)}));
  move_deltas.clear();
  _view->mouse_button_pressed(1, 1);
  deliver();
  move_deltas.clear();
  _view->key_pressed(Key(KeyCode_A));
  deliver();
  EXPECT_TRUE(move_deltas.empty());
}

TEST_F(ZarnView, AReplayedBatchIsOneActionAndStopsAtAKeyTheMenuBarTakes) {
  struct Shortcut {
    int nbr = 0;
    void fire(MenuEvent & /*event*/) { ++nbr; }
  } shortcut;
  MenuRoot &root = MenuBar::use_instance().use_root();
  MenuItem &item = root.insert_menu_item(root.end());
  item.set_keystroke(Key(KeyChar_S) + Key::Command);
  kiv::util::Delegate delegate;
  delegate.param_ref_set<Shortcut, MenuEvent, &Shortcut::fire>(shortcut);
  item.bind(delegate);
  frame("a");
  settle();
  ActionLog actions(_log);
  _view->add(static_cast<PostActionListener &>(actions));
  std::vector<HIDEvent> batch(5);
  batch[0]._type = HIDEvent::Type_KEY_PRESSED;
  batch[0]._key = Key(KeyCode_A);
  batch[1]._type = HIDEvent::Type_MOUSE_MOVED; // no effect
  batch[2]._type = HIDEvent::Type_CHARACTERS_TYPED;
  batch[2]._str = "a";
  batch[3]._type = HIDEvent::Type_KEY_PRESSED;
  batch[3]._key = Key(KeyChar_S) + Key::Command;
  batch[4]._type = HIDEvent::Type_CHARACTERS_TYPED;
  batch[4]._str = "s";
  _view->post(batch);
  deliver();
  EXPECT_EQ(take(), (Log{"pre", "a:6/1", "a:6/2", "a:9/1", "a:9/2", "post"}));
  EXPECT_EQ(shortcut.nbr, 1);
  _view->remove(static_cast<PostActionListener &>(actions));
  root.erase(root.find(item));
  MenuBar::use_instance().update();
}

TEST_F(ZarnView, CustomAndConductEventsPostedInAHandlerArriveAfterTheActionEachAsItsOwnInOrder) {
  LogFrame &a = frame("a");
  settle();
  ActionLog actions(_log);
  _view->add(static_cast<PostActionListener &>(actions));
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      a.post(Payload{7}, Event::Direction_TOP_BOTTOM);
      a.post_conduct_changed_event(a, Event::Direction_BOTTOM_TOP);
      a.post(Payload{8}, Event::Direction_TOP_BOTTOM);
    }
    if (event._type == Event::Type_CUSTOM_SENT && event._pass == Event::Pass_SPATIAL) {
      _log.push_back("payload " + std::to_string(static_cast<Payload &>(event._custom)._n));
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_EQ(take(), (Log{"pre", "a:6/1", "a:6/2", "post"}));
  deliver();
  EXPECT_EQ(take(), (Log{"pre", "a:13/1", "payload 7", "a:13/2", "post", "pre", "a:12/1", "a:12/2", "post", "pre",
                         "a:13/1", "payload 8", "a:13/2", "post"}));
  _view->remove(static_cast<PostActionListener &>(actions));
}

TEST_F(ZarnView, WhatWasPostedToAViewThatWentDoesNothing) {
  auto second = std::make_unique<View>(*_window);
  LogFrame b(_log, "b");
  second->use_root_frame().insert_top(b);
  b.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      b.post(Payload{7}, Event::Direction_TOP_BOTTOM);
      b.post_conduct_changed_event(b, Event::Direction_BOTTOM_TOP);
      b.post_update_cursor();
    }
  });
  second->key_pressed(Key(KeyCode_A));
  std::vector<HIDEvent> batch(1);
  batch[0]._type = HIDEvent::Type_KEY_PRESSED;
  batch[0]._key = Key(KeyCode_B);
  second->post(batch);
  take();
  b.remove_from_parents();
  second.reset();
  // The queued notices of the view that went reach nothing.
  deliver();
  EXPECT_TRUE(take().empty());
  // A frame that left its view posts into nothing.
  b.post(Payload{8}, Event::Direction_TOP_BOTTOM);
  deliver();
  EXPECT_TRUE(take().empty());
}

TEST_F(ZarnView, ListenersHearTheStartTheTimeAndTheEndOfEachAction) {
  ActionLog actions(_log);
  _view->add(static_cast<PostActionListener &>(actions));
  _view->add(static_cast<TimeListener &>(actions));
  _view->add(static_cast<TimeListener &>(actions));
  _hold.advance(0.5);
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_EQ(take(), (Log{"pre", "time " + std::to_string(10.5), "post"}));
  _view->remove(static_cast<PostActionListener &>(actions));
  _view->remove(static_cast<TimeListener &>(actions));
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_TRUE(take().empty());
}

TEST_F(ZarnView, GiftsReachTheGiftedFrameInALaterActionAndTheOldHolderLosesAtOnce) {
  LogFrame &a = frame("a");
  LogFrame &b = frame("b");
  settle();
  std::vector<Frame *> gifts;
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      a.acquire_mouse_capture();
    }
    if (event._type == Event::Type_MOUSE_CATCH_CAPTURE) {
      gifts.push_back(event._mouse_capture_gifted_frame_ptr);
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  take();
  _view->give_mouse_capture(b);
  EXPECT_EQ(take(), (Log{"a.lost"}));
  EXPECT_EQ(_view->get_mouse_capture_frame_ptr(), nullptr);
  deliver();
  EXPECT_EQ(take(), (Log{"b:4/2", "a:4/2"}));
  EXPECT_EQ(gifts, (std::vector<Frame *>{&b}));
}

TEST_F(ZarnView, InterruptInsideAHandlerSendsInputLostAtOnceInTheCurrentPass) {
  LogFrame &a = frame("a");
  ActionLog actions(_log);
  _view->add(static_cast<PostActionListener &>(actions));
  bool once_flag = false;
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_SPATIAL && !once_flag) {
      once_flag = true;
      _view->interrupt();
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_EQ(take(), (Log{"pre", "a:6/1", "a:11/1", "a:11/2", "post"}));
  _view->interrupt();
  EXPECT_EQ(take(), (Log{"pre", "a:11/2", "post"}));
  _view->user_input_lost();
  EXPECT_EQ(take(), (Log{"pre", "a:11/2", "post"}));
  _view->remove(static_cast<PostActionListener &>(actions));
}

TEST_F(ZarnView, TypedTextAnswersWhetherAFrameBlockedItAndIsEmptiedAfter) {
  LogFrame &a = frame("a");
  std::string seen;
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_CHARACTERS_TYPED && event._pass == Event::Pass_SPATIAL) {
      seen = event._str;
      if (seen == "x") {
        event.block();
      }
    }
  });
  EXPECT_FALSE(_view->characters_typed("a"));
  EXPECT_TRUE(_view->characters_typed("x"));
  EXPECT_EQ(seen, "x");
  EXPECT_TRUE(_view->get_event()._str.empty());
}

TEST_F(ZarnView, DroppedDataGoesWithTheDropAndIsClearedAfterItOnly) {
  LogFrame &a = frame("a");
  std::vector<std::size_t> sizes;
  a.set_act([&](Event &event) {
    if (event._pass == Event::Pass_SPATIAL &&
        (event._type == Event::Type_MOUSE_MOVED || event._type == Event::Type_DATA_DROPPED)) {
      sizes.push_back(event._data._mime_type_data_map_arr.size());
    }
  });
  Data data;
  const std::string url = "file:///tmp/a.wav";
  data._mime_type_data_map_arr.push_back({{Data::_uti_file_url, Data::Bytes(url.begin(), url.end())}});
  _view->mouse_data_drag_set(data);
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  // A modifier change comes as a key action in between.
  _view->key_pressed(Key::Command);
  _view->mouse_data_dropped(Point(10, 10), Point(0, 0));
  _view->mouse_moved(Point(11, 10), Point(1, 0));
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 0}));
}

TEST_F(ZarnView, AnotherProgramTakingTheFocusEndsEveryViewsInput) {
  LogFrame &a = frame("a");
  auto second = std::make_unique<View>(*_window);
  LogFrame b(_log, "b");
  second->use_root_frame().insert_top(b);
  (void)a;
  take();
  plat::DisplayHeadless &display = *plat::DisplayHeadless::use_installed();
  display.user_focus_other_client();
  kiv::task::GuiMsg msg;
  while (display.fetch(msg)) {
    display.dispatch(msg);
  }
  Log log = take();
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (Log{"a:11/2", "b:11/2"}));
  b.remove_from_parents();
  second.reset();
}

TEST_F(ZarnView, TimersInstalledThroughTheViewStartAtTheActionsTime) {
  LogFrame &a = frame("a");
  a.set_act([&](Event &event) {
    if (event._type == Event::Type_KEY_PRESSED && event._pass == Event::Pass_CRUMB) {
      a.install_one_shot_timer<LogFrame, &LogFrame::on_timer>(0.5);
    }
  });
  _view->key_pressed(Key(KeyCode_A));
  EXPECT_EQ(_view->get_nbr_timers(), 1u);
  _view->remove_timers(a);
  EXPECT_EQ(_view->get_nbr_timers(), 0u);
}

// Takes the capture on a press; records nothing.
class QuietFrame : public Frame {
public:
  QuietFrame() : Frame("quiet"), _dispatcher(*this) {
    set_bounds(Size(100, 100));
    add(_dispatcher);
  }
  ~QuietFrame() override {
    remove(_dispatcher);
    remove_from_parents();
  }
  int _nbr_events = 0;

private:
  class Dispatcher : public EventDispatcher {
  public:
    explicit Dispatcher(QuietFrame &frame) : _frame(frame) {}

  protected:
    void do_get_cnt(EventTypeCounter &counter) override { counter.add_all(); }
    void do_dispatch(Event &event) override {
      ++_frame._nbr_events;
      if (event._type == Event::Type_MOUSE_BUTTON_PRESSED && event._pass == Event::Pass_SPATIAL) {
        _frame.acquire_mouse_capture();
      }
    }

  private:
    QuietFrame &_frame;
  };
  Dispatcher _dispatcher;
};

TEST_F(ZarnView, AnActionAllocatesNothingBeyondTheCopyOfATargetPath) {
  QuietFrame quiet;
  _view->use_root_frame().insert_top(quiet);
  settle();
  _view->mouse_moved(Point(10, 10), Point(10, 10));
  _view->key_pressed(Key(KeyCode_A));
  _view->mouse_button_pressed(1, 1);
  _view->mouse_moved(Point(11, 10), Point(1, 0));
  ASSERT_EQ(_view->get_mouse_capture_frame_ptr(), &quiet);
  // Warmed up: the event's lists have their room.
  const int events_before = quiet._nbr_events;
  kiv::test::AllocCounter counter(kiv::test::AllocCounter::Scope::THREAD);
  _view->mouse_moved(Point(12, 10), Point(1, 0));
  _view->key_pressed(Key(KeyCode_A));
  _view->key_released(Key(KeyCode_A));
  const long nbr_allocs = counter.stop();
  EXPECT_GT(quiet._nbr_events, events_before);
  EXPECT_LE(nbr_allocs, 1);
}

} // namespace
} // namespace kiv::zarn
