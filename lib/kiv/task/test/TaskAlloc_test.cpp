// Counts heap allocations while events are posted and pooled events taken
// and given back.

#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Observer.h"
#include "kiv/task/Port.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/test/LoopThread.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using kiv::task::Event;
using kiv::task::EventProvider;
using kiv::task::Observer;
using kiv::task::Port;
using kiv::task::RunLoop;
namespace kt = kiv::task::test;

class Counter {
public:
  void on_event(Event &event) { _sum += event.pop<int>(); }
  std::atomic<long> _sum{0};
};

// The counter sees allocations at all (a direct call: a new expression may
// be optimised away).
void expect_counter_works() {
  kiv::test::AllocCounter counter;
  void *volatile control = ::operator new(sizeof(int));
  const long nbr_allocs = counter.stop();
  ::operator delete(control);
  ASSERT_GT(nbr_allocs, 0);
}

TEST(TaskAlloc, TakingAndGivingBackPooledEventsAllocatesNothingAfterWarmUp) {
  expect_counter_works();
  for (int i = 0; i < 100; ++i) {
    Event &event = Event::get("warm-up");
    event.push(i);
    event.push(1.5);
    event.return_cell();
  }
  kiv::test::AllocCounter counter;
  for (int i = 0; i < 1000; ++i) {
    Event &event = Event::get("counted");
    event.push(i);
    event.push(1.5);
    Event copy(event);
    event.return_cell();
  }
  const long nbr_allocs = counter.stop();
  EXPECT_EQ(nbr_allocs, 0);
}

TEST(TaskAlloc, PostingToARunLoopAllocatesNothingAfterWarmUp) {
  expect_counter_works();
  Counter counter;
  Observer observer("test::counter");
  observer.bind_process<Counter, &Counter::on_event>(counter);
  kt::LoopThread<RunLoop> thread([&](RunLoop &loop) { loop.add(observer); },
                                 [&](RunLoop &loop) { loop.remove(observer); });
  // Cells on the pool's free stack come back last in, first out: warm the
  // buffers of more cells than the counted part keeps in flight at once.
  {
    std::vector<Event *> warm_arr;
    for (int i = 0; i < 400; ++i) {
      Event &event = Event::get("warm-up");
      for (int j = 0; j < 4; ++j) {
        event.push(j);
      }
      warm_arr.push_back(&event);
    }
    for (Event *event_ptr : warm_arr) {
      event_ptr->return_cell();
    }
  }
  long expected = 0;
  for (int i = 1; i <= 100; ++i) {
    Event &event = Event::get("warm-up");
    event.push(i);
    observer.send(event);
    expected += i;
  }
  ASSERT_TRUE(kt::wait_until([&] { return counter._sum == expected; }));

  kiv::test::AllocCounter alloc_counter;
  for (int i = 1; i <= 2000; ++i) {
    Event &event = Event::get("counted");
    event.push(i);
    observer.send(event);
    expected += i;
    // Also while the loop sleeps: every few events, let it drain.
    if (i % 100 == 0) {
      while (counter._sum != expected) {
        std::this_thread::yield();
      }
    }
  }
  while (counter._sum != expected) {
    std::this_thread::yield();
  }
  const long nbr_allocs = alloc_counter.stop();
  EXPECT_EQ(nbr_allocs, 0);
}

TEST(TaskAlloc, SendingAndReceivingThroughAPortAllocatesNothingAfterWarmUp) {
  expect_counter_works();
  Port port;
  Event received;
  for (int i = 0; i < 100; ++i) {
    Event &event = Event::get("warm-up");
    event.push(i);
    port.send(event);
    ASSERT_TRUE(port.recv(received, 1.0));
    received.pop<int>();
  }
  kiv::test::AllocCounter counter;
  long sum = 0;
  for (int i = 0; i < 1000; ++i) {
    Event &event = Event::get("counted");
    event.push(i);
    port.send(event);
    if (port.recv(received, 1.0)) {
      sum += received.pop<int>();
    }
  }
  const long nbr_allocs = counter.stop();
  EXPECT_EQ(nbr_allocs, 0);
  EXPECT_EQ(sum, 999L * 1000 / 2);
}

} // namespace
