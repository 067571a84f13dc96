#include "kiv/odbg/Debugger.h"
#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Port.h"
#include "kiv/task/test/LoopThread.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using kiv::odbg::Debugger;
using kiv::task::Event;
using kiv::task::EventProvider;
using kiv::task::Port;
namespace kt = kiv::task::test;

TEST(Port, a_copied_event_keeps_its_cell_until_the_last_copy_dies) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  Port port;
  Event &sent = Event::get("sender");
  sent.push(11);
  port.send(sent);

  std::unique_ptr<Event> first = std::make_unique<Event>();
  ASSERT_TRUE(port.recv(*first, 1.0));
  Event copy(*first);
  first.reset();
  EXPECT_EQ(provider.get_nbr_free_events(), free_before - 1);
  EXPECT_STREQ(copy.get_name(), "sender");
  EXPECT_EQ(copy.pop<int>(), 11);
  copy = Event();
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
}

TEST(Port, destroying_a_port_drops_each_queued_event_with_a_log_line) {
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  kiv::test::LogCapture cap;
  {
    Port port;
    Event &a = Event::get("a");
    a.push(std::string("left"));
    port.send(a);
    port.send(Event::get("b"));
  }
  int nbr_dropped = 0;
  for (const auto &line : cap.lines()) {
    if (line.text.find("event dropped in port dtor") != std::string::npos) {
      EXPECT_EQ(line.level, Debugger::Level_INFO);
      ++nbr_dropped;
    }
  }
  EXPECT_EQ(nbr_dropped, 2);
  EXPECT_EQ(provider.get_nbr_free_events(), free_before);
}

TEST(Port, recv_on_an_empty_port_times_out_with_false) {
  Port port;
  Event event;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port.recv(event, 0.1));
  EXPECT_GE(kt::seconds_since(start), 0.09);
  EXPECT_EQ(event.get_cell(), nullptr);
}

TEST(Port, a_blocked_receiver_gets_an_event_sent_later_from_another_thread) {
  Port port;
  std::thread sender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Event &event = Event::get("late");
    event.push(5);
    port.send(event);
  });
  Event received;
  EXPECT_TRUE(port.recv(received, 20.0));
  EXPECT_EQ(received.pop<int>(), 5);
  sender.join();
}

TEST(Port, recv_without_time_out_returns_the_event) {
  Port port;
  Event &sent = Event::get("now");
  sent.push(8);
  port.send(sent);
  Event received = port.recv();
  EXPECT_EQ(received.pop<int>(), 8);
}

TEST(Port, a_stand_alone_event_is_refused) {
  Port port;
  Event event;
  kiv::test::LogCapture cap;
  EXPECT_THROW(port.send(event), std::runtime_error);
  EXPECT_TRUE(cap.contains("Port::send(): The event is not a pooled event."));
}

TEST(Port, several_receivers_each_take_a_different_event) {
  constexpr int NBR_SENDERS = 4;
  constexpr int NBR_RECEIVERS = 4;
  constexpr int NBR_PER_SENDER = 2000;
  EventProvider &provider = EventProvider::use_instance();
  const unsigned int free_before = provider.get_nbr_free_events();
  Port port;
  std::vector<std::atomic<int>> seen(NBR_SENDERS * NBR_PER_SENDER);
  std::atomic<int> nbr_received{0};
  std::vector<std::thread> thread_arr;
  for (int r = 0; r < NBR_RECEIVERS; ++r) {
    thread_arr.emplace_back([&] {
      Event event;
      while (port.recv(event, 0.5)) {
        const int id = event.pop<int>();
        if (id < 0) {
          break;
        }
        ++seen[id];
        ++nbr_received;
      }
    });
  }
  for (int s = 0; s < NBR_SENDERS; ++s) {
    thread_arr.emplace_back([&, s] {
      for (int i = 0; i < NBR_PER_SENDER; ++i) {
        Event &event = Event::get("sender");
        event.push(s * NBR_PER_SENDER + i);
        port.send(event);
      }
    });
  }
  EXPECT_TRUE(kt::wait_until([&] { return nbr_received == NBR_SENDERS * NBR_PER_SENDER; }));
  for (int r = 0; r < NBR_RECEIVERS; ++r) {
    Event &stop = Event::get("stop");
    stop.push(-1);
    port.send(stop);
  }
  for (std::thread &thread : thread_arr) {
    thread.join();
  }
  for (std::size_t id = 0; id < seen.size(); ++id) {
    ASSERT_EQ(seen[id], 1) << id;
  }
  EXPECT_GE(provider.get_nbr_free_events(), free_before);
}

} // namespace
