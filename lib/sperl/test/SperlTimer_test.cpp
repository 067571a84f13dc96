#include "sperl/MessagesDown.h"
#include "sperl/MessagesUp.h"
#include "sperl/TimerManager.h"
#include "sperl/TimerMultiClient.h"
#include "sperl/WindowInterface.h"

#include "kiv/sys/TimerReliable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using kiv::sys::TimerReliable;

// A window that only runs timers, as the editor window does.
class TimerWindow : public sperl::WindowInterface {
public:
  TimerWindow() : sperl::WindowInterface(sperl::Coord2D(100, 100)), _timer_mgr(*this) {}

  sperl::TimerManager _timer_mgr;
  int _nbr_set = 0;
  int _nbr_clear = 0;

  int send_message(sperl::MessageInterface &msg) override {
    if (auto *set_ptr = dynamic_cast<sperl::SetTimer *>(&msg)) {
      ++_nbr_set;
      return _timer_mgr.set_timer(*set_ptr);
    }
    if (auto *clear_ptr = dynamic_cast<sperl::ClearTimer *>(&msg)) {
      ++_nbr_clear;
      return _timer_mgr.clear_timer(*clear_ptr);
    }
    return -1;
  }

protected:
  int do_open(void *) override { return 0; }
  void do_close() override {}
};

struct Received {
  std::int32_t _id;
  double _time_stamp;
};

// Records every Notify; on_notify runs inside the notification.
class Recorder : public sperl::MessageHandlerInterface {
public:
  std::vector<Received> _received;
  std::function<void(const sperl::Notify &)> _on_notify;
  int _answer = 0;

  int send_message(sperl::MessageInterface &msg) override {
    if (auto *notify_ptr = dynamic_cast<sperl::Notify *>(&msg)) {
      _received.push_back({notify_ptr->get_id(), notify_ptr->get_time_stamp()});
      if (_on_notify) {
        _on_notify(*notify_ptr);
      }
    }
    return _answer;
  }
};

std::int32_t start_timer(TimerWindow &window, Recorder &recorder, float period) {
  std::int32_t id = -1;
  sperl::SetTimer msg(recorder, period, id);
  EXPECT_EQ(window.send_message(msg), 0);
  return id;
}

TEST(SperlTimerDeathTest, TheFirstTimerIdOfTheProcessIsOneAndTheNextOneMore) {
  // A fresh process: the id counter is process-wide.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Recorder recorder;
        std::int32_t id_1 = 0;
        std::int32_t id_2 = 0;
        sperl::SetTimer msg_1(recorder, 0.1f, id_1);
        sperl::SetTimer msg_2(recorder, 0.1f, id_2);
        std::exit(id_1 == 1 && msg_1.get_id() == 1 && id_2 == 2 && msg_2.get_id() == 2 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(SperlTimer, TwoSetTimersBuiltInARowCarryIdsOneApart) {
  Recorder recorder;
  std::int32_t id_1 = 0;
  std::int32_t id_2 = 0;
  sperl::SetTimer msg_1(recorder, 0.5f, id_1);
  sperl::SetTimer msg_2(recorder, 0.25f, id_2);
  EXPECT_EQ(id_2, id_1 + 1);
  EXPECT_EQ(msg_1.get_id(), id_1);
  EXPECT_FLOAT_EQ(msg_2.get_delay(), 0.25f);
  EXPECT_EQ(&msg_2.get_target(), &recorder);
}

TEST(SperlTimer, ATimerFiresAtTheFirstTickThenOnePeriodAfterEachNotification) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder recorder;
  const std::int32_t id = start_timer(window, recorder, 0.05f);

  window._timer_mgr.tick();
  ASSERT_EQ(recorder._received.size(), 1u);
  EXPECT_EQ(recorder._received[0]._id, id);
  EXPECT_DOUBLE_EQ(recorder._received[0]._time_stamp, 10.0);

  hold.advance(0.03);
  window._timer_mgr.tick();
  EXPECT_EQ(recorder._received.size(), 1u);

  // Late: fires once, no catch-up, and the next period counts from here.
  hold.advance(0.09);
  window._timer_mgr.tick();
  ASSERT_EQ(recorder._received.size(), 2u);
  EXPECT_NEAR(recorder._received[1]._time_stamp, 10.12, 1e-9);

  hold.advance(0.04);
  window._timer_mgr.tick();
  EXPECT_EQ(recorder._received.size(), 2u);

  hold.advance(0.02);
  window._timer_mgr.tick();
  EXPECT_EQ(recorder._received.size(), 3u);
}

TEST(SperlTimer, ATickWithin2MsOfTheLastDoesNothing) {
  TimerReliable::Hold hold(20.0);
  TimerWindow window;
  Recorder recorder;
  window._timer_mgr.tick();
  start_timer(window, recorder, 0.f);
  hold.advance(0.001);
  window._timer_mgr.tick();
  EXPECT_TRUE(recorder._received.empty());
  hold.advance(0.002);
  window._timer_mgr.tick();
  EXPECT_EQ(recorder._received.size(), 1u);
}

TEST(SperlTimer, TimersDueTogetherFireHighestIdFirst) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder recorder;
  const std::int32_t low_id = start_timer(window, recorder, 0.1f);
  const std::int32_t high_id = start_timer(window, recorder, 0.1f);
  ASSERT_LT(low_id, high_id);

  window._timer_mgr.tick();
  ASSERT_EQ(recorder._received.size(), 2u);
  EXPECT_EQ(recorder._received[0]._id, high_id);
  EXPECT_EQ(recorder._received[1]._id, low_id);
}

TEST(SperlTimer, AHandlerClearingItsOwnTimerGetsNothingMore) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder recorder;
  recorder._on_notify = [&](const sperl::Notify &notify) {
    sperl::ClearTimer clear(notify.get_id());
    EXPECT_EQ(window.send_message(clear), 0);
  };
  const std::int32_t id = start_timer(window, recorder, 0.01f);

  window._timer_mgr.tick();
  for (int i = 0; i < 3; ++i) {
    hold.advance(0.1);
    window._timer_mgr.tick();
  }
  EXPECT_EQ(recorder._received.size(), 1u);
  sperl::ClearTimer again(id);
  EXPECT_EQ(window.send_message(again), -1);
}

TEST(SperlTimer, ASecondSetTimerWithOneIdIsRefusedAndTheFirstKept) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder recorder;
  std::int32_t id = -1;
  sperl::SetTimer msg(recorder, 0.05f, id);
  EXPECT_EQ(window._timer_mgr.set_timer(msg), 0);
  EXPECT_EQ(window._timer_mgr.set_timer(msg), -1);

  window._timer_mgr.tick();
  ASSERT_EQ(recorder._received.size(), 1u);
  hold.advance(0.03);
  window._timer_mgr.tick();
  EXPECT_EQ(recorder._received.size(), 1u);
  hold.advance(0.03);
  window._timer_mgr.tick();
  EXPECT_EQ(recorder._received.size(), 2u);
}

TEST(SperlTimer, ClearingAnUnknownIdAnswersMinusOne) {
  TimerWindow window;
  sperl::ClearTimer clear(-5);
  EXPECT_EQ(window._timer_mgr.clear_timer(clear), -1);
}

TEST(SperlTimer, ATimerSetDuringATickFiresFromTheNextOne) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder late;
  Recorder first;
  first._on_notify = [&](const sperl::Notify &) {
    if (first._received.size() == 1) {
      start_timer(window, late, 0.f);
    }
  };
  start_timer(window, first, 1.f);

  window._timer_mgr.tick();
  EXPECT_TRUE(late._received.empty());
  hold.advance(0.01);
  window._timer_mgr.tick();
  EXPECT_EQ(late._received.size(), 1u);
  EXPECT_EQ(first._received.size(), 1u);
}

TEST(SperlTimer, ClearingAllTimersInsideANotificationStopsTheWalkSafely) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder low;
  Recorder high;
  start_timer(window, low, 0.f);
  start_timer(window, high, 0.f);
  high._on_notify = [&](const sperl::Notify &) { window._timer_mgr.clear_all_timers(); };

  window._timer_mgr.tick();
  EXPECT_EQ(high._received.size(), 1u);
  EXPECT_TRUE(low._received.empty());
  hold.advance(1.0);
  window._timer_mgr.tick();
  EXPECT_EQ(high._received.size(), 1u);
  EXPECT_TRUE(low._received.empty());
}

TEST(SperlTimer, TimersDoNotFireAfterClearAllTimers) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder recorder;
  const std::int32_t id = start_timer(window, recorder, 0.f);
  window._timer_mgr.clear_all_timers();
  window._timer_mgr.tick();
  EXPECT_TRUE(recorder._received.empty());
  sperl::ClearTimer clear(id);
  EXPECT_EQ(window._timer_mgr.clear_timer(clear), -1);
}

TEST(SperlTimer, TimersKeepFiringFiftyDaysOn) {
  // The clock is 64-bit: nothing stops where a 32-bit millisecond count wraps.
  TimerReliable::Hold hold(4294967.0 - 0.05);
  TimerWindow window;
  Recorder recorder;
  start_timer(window, recorder, 0.05f);
  for (int i = 0; i < 4; ++i) {
    window._timer_mgr.tick();
    hold.advance(0.06);
  }
  EXPECT_EQ(recorder._received.size(), 4u);
}

TEST(SperlTimer, AMultiClientPassesOneNotifyToAllClientsAndAnswersZero) {
  Recorder a;
  Recorder b;
  Recorder c;
  b._answer = 1;
  sperl::TimerMultiClient multi;
  multi.add_client(a);
  multi.add_client(b);
  multi.add_client(c);
  sperl::Notify notify(42, 1.5);
  EXPECT_EQ(multi.send_message(notify), 0);
  for (Recorder *r : {&a, &b, &c}) {
    ASSERT_EQ(r->_received.size(), 1u);
    EXPECT_EQ(r->_received[0]._id, 42);
  }
  multi.remove_client(b);
  multi.remove_client(b);
  EXPECT_EQ(multi.send_message(notify), 0);
  EXPECT_EQ(a._received.size(), 2u);
  EXPECT_EQ(b._received.size(), 1u);
  multi.clear_list();
  EXPECT_EQ(multi.send_message(notify), 0);
  EXPECT_EQ(c._received.size(), 2u);
}

TEST(SperlTimer, AClientRemovedDuringTheWalkIsSkipped) {
  Recorder clients[3];
  sperl::TimerMultiClient multi;
  for (Recorder &r : clients) {
    multi.add_client(r);
  }
  // Whoever comes first removes everybody else.
  for (Recorder &r : clients) {
    r._on_notify = [&](const sperl::Notify &) {
      for (Recorder &other : clients) {
        if (&other != &r) {
          multi.remove_client(other);
        }
      }
    };
  }
  sperl::Notify notify(1, 0.0);
  multi.send_message(notify);
  int nbr_received = 0;
  for (Recorder &r : clients) {
    nbr_received += static_cast<int>(r._received.size());
  }
  EXPECT_EQ(nbr_received, 1);
}

TEST(SperlTimer, AMultiClientRunsOnOneWindowTimerUntilStopped) {
  TimerReliable::Hold hold(10.0);
  TimerWindow window;
  Recorder a;
  Recorder b;
  {
    sperl::TimerMultiClient multi;
    multi.add_client(a);
    multi.add_client(b);
    multi.start(0.02, window);
    EXPECT_EQ(window._nbr_set, 1);
    window._timer_mgr.tick();
    EXPECT_EQ(a._received.size(), 1u);
    EXPECT_EQ(b._received.size(), 1u);
    multi.stop();
    EXPECT_EQ(window._nbr_clear, 1);
    hold.advance(0.1);
    window._timer_mgr.tick();
    EXPECT_EQ(a._received.size(), 1u);
    multi.start(0.02, window);
    hold.advance(0.1);
    window._timer_mgr.tick();
    EXPECT_EQ(a._received.size(), 2u);
  }
  // The destructor stopped it.
  EXPECT_EQ(window._nbr_clear, 2);
  hold.advance(0.1);
  window._timer_mgr.tick();
  EXPECT_EQ(a._received.size(), 2u);
}

} // namespace
