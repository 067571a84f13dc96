#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"
#include "kiv/task/test/LoopThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using kiv::task::Event;
using kiv::task::EventProvider;
using kiv::task::Observer;
using kiv::task::RunLoop;
using kiv::task::RunLoopManager;
namespace kt = kiv::task::test;

class Counter {
public:
  void on_event(Event &event) {
    event.pop<int>();
    ++_nbr_received;
  }
  std::atomic<long> _nbr_received{0};
};

// Registering and unregistering loops while other threads post through the
// manager: the posts to a loop that stays registered all arrive, the ones to
// a loop that comes and goes arrive or go back to the pool, never into a
// popped loop, and no event is lost.
TEST(RunLoopManagerStress, posts_go_on_while_other_loops_are_pushed_and_popped) {
  constexpr int NBR_SENDERS = 3;
  constexpr int NBR_PER_SENDER = 5000;
  constexpr int NBR_REGISTRATIONS = 300;
  EventProvider &provider = EventProvider::use_instance();
  {
    // Grow the pool first, so that the free count can come back exactly.
    std::vector<Event *> warm_arr;
    for (int idx = 0; idx < 2 * NBR_SENDERS * NBR_PER_SENDER + 1000; ++idx) {
      warm_arr.push_back(&Event::get("test::RunLoopManager::warm-up"));
    }
    for (Event *event_ptr : warm_arr) {
      event_ptr->return_cell();
    }
  }
  const unsigned int nbr_free_before = provider.get_nbr_free_events();

  Counter counter;
  Observer observer("test::RunLoopManager::observer");
  observer.bind_process<Counter, &Counter::on_event>(counter);
  Counter passing_counter;
  Observer passing_observer("test::RunLoopManager::passing_observer");
  passing_observer.bind_process<Counter, &Counter::on_event>(passing_counter);
  std::atomic<long> nbr_passing_sent{0};
  {
    kt::LoopThread<> loop_thread([&](RunLoop &loop) { loop.add(observer); },
                                 [&](RunLoop &loop) { loop.remove(observer); });
    std::atomic<bool> churning_flag{false};
    std::atomic<int> nbr_senders_done{0};

    // A loop pushed and popped over and over on its own thread; between the
    // two it takes no pass, so what reached it is dropped at release. It
    // goes on until every sender is done, and the senders start once it
    // churns, so that the two overlap whatever the threads' pace.
    std::thread churner([&] {
      for (int idx = 0; idx < NBR_REGISTRATIONS || nbr_senders_done < NBR_SENDERS; ++idx) {
        RunLoop loop;
        RunLoopManager::use_instance().push_current(loop);
        loop.add(passing_observer);
        churning_flag = true;
        std::this_thread::yield();
        loop.remove(passing_observer);
        RunLoopManager::use_instance().pop_current(loop);
        loop.release();
      }
    });
    std::vector<std::thread> senders;
    for (int sender = 0; sender < NBR_SENDERS; ++sender) {
      senders.emplace_back([&] {
        kt::wait_until([&] { return churning_flag.load(); });
        for (int idx = 0; idx < NBR_PER_SENDER; ++idx) {
          Event &event = Event::get("test::RunLoopManager::send");
          event.push(idx);
          observer.send(event);
          Event &passing = Event::get("test::RunLoopManager::passing");
          passing.push(idx);
          passing_observer.send(passing);
          ++nbr_passing_sent;
        }
        ++nbr_senders_done;
      });
    }
    for (std::thread &thread : senders) {
      thread.join();
    }
    churner.join();
    EXPECT_TRUE(kt::wait_until([&] { return counter._nbr_received == NBR_SENDERS * NBR_PER_SENDER; }));
  }
  EXPECT_EQ(counter._nbr_received, NBR_SENDERS * NBR_PER_SENDER);
  // The churned loops never dispatch.
  EXPECT_EQ(passing_counter._nbr_received, 0);
  EXPECT_GT(nbr_passing_sent, 0);
  EXPECT_EQ(provider.get_nbr_free_events(), nbr_free_before);
}

} // namespace
