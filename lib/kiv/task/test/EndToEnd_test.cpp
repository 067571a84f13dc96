#include "kiv/sys/ThreadMgr.h"
#include "kiv/task/Event.h"
#include "kiv/task/EventProvider.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/Timer.h"
#include "kiv/task/test/LoopThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using kiv::sys::ThreadMgr;
using kiv::task::Event;
using kiv::task::EventProvider;
using kiv::task::Observer;
using kiv::task::RunLoop;
using kiv::task::Timer;
namespace kt = kiv::task::test;

constexpr int NBR_SENDERS = 4;
constexpr int NBR_PER_SENDER = 10000;

// The receiving side: one observer per sender, a periodic timer, and checks
// that run on the loop's thread.
class Sink {
public:
  Sink() {
    for (int s = 0; s < NBR_SENDERS; ++s) {
      _observer_arr.emplace_back(std::make_unique<Observer>("test::Sink::observer"));
      _observer_arr.back()->bind_process<Sink, &Sink::on_event>(*this);
    }
    _timer.set_periodic(0.002);
    _timer.bind_process<Sink, &Sink::on_tick>(*this);
  }

  void on_event(Event &event) {
    const int sender = event.pop<int>();
    const int seq = event.pop<int>();
    if (ThreadMgr::get_current_thread_id() != _loop_thread_id) {
      ++_nbr_wrong_thread;
    }
    if (sender < 0 || sender >= NBR_SENDERS || seq != _next_seq_arr[sender]) {
      ++_nbr_out_of_order;
    } else {
      ++_next_seq_arr[sender];
    }
    ++_nbr_received;
  }

  void on_tick() {
    if (ThreadMgr::get_current_thread_id() != _loop_thread_id) {
      ++_nbr_wrong_thread;
    }
    ++_nbr_ticks;
  }

  std::vector<std::unique_ptr<Observer>> _observer_arr;
  Timer _timer{"test::Sink::timer"};
  std::atomic<ThreadMgr::IdType> _loop_thread_id{0};
  int _next_seq_arr[NBR_SENDERS] = {};
  std::atomic<int> _nbr_received{0};
  std::atomic<int> _nbr_wrong_thread{0};
  std::atomic<int> _nbr_out_of_order{0};
  std::atomic<int> _nbr_ticks{0};
};

TEST(EndToEnd, FourSendersReachAWorkerLoopThatAlsoRunsATimer) {
  EventProvider &provider = EventProvider::use_instance();
  {
    // Grow the pool first, so that the free count can come back exactly.
    std::vector<Event *> warm_arr;
    for (int i = 0; i < NBR_SENDERS * NBR_PER_SENDER + 1000; ++i) {
      warm_arr.push_back(&Event::get("warm-up"));
    }
    for (Event *event_ptr : warm_arr) {
      event_ptr->return_cell();
    }
  }
  const unsigned int free_before = provider.get_nbr_free_events();

  Sink sink;
  {
    kt::LoopThread<RunLoop> thread(
        [&](RunLoop &loop) {
          sink._loop_thread_id = ThreadMgr::get_current_thread_id();
          for (auto &observer : sink._observer_arr) {
            loop.add(*observer);
          }
          loop.add(sink._timer);
        },
        [&](RunLoop &loop) {
          loop.remove(sink._timer);
          for (auto &observer : sink._observer_arr) {
            loop.remove(*observer);
          }
        });

    std::vector<std::thread> sender_arr;
    for (int s = 0; s < NBR_SENDERS; ++s) {
      sender_arr.emplace_back([&sink, s] {
        for (int seq = 0; seq < NBR_PER_SENDER; ++seq) {
          Event &event = Event::get("test::sender");
          event.push(s);
          event.push(seq);
          sink._observer_arr[s]->send(event);
        }
      });
    }
    for (std::thread &sender : sender_arr) {
      sender.join();
    }
    EXPECT_TRUE(kt::wait_until([&] { return sink._nbr_received == NBR_SENDERS * NBR_PER_SENDER; }));
    EXPECT_TRUE(kt::wait_until([&] { return sink._nbr_ticks >= 3; }));
    // From the main thread: returns once the loop's run() has returned.
    const kt::Watchdog watchdog("RunLoopBase::stop()");
    thread.use_loop().stop();
    EXPECT_TRUE(kt::wait_until([&] { return thread.is_finished(); }));
  }

  EXPECT_EQ(sink._nbr_received, NBR_SENDERS * NBR_PER_SENDER);
  EXPECT_EQ(sink._nbr_out_of_order, 0);
  EXPECT_EQ(sink._nbr_wrong_thread, 0);
  for (int s = 0; s < NBR_SENDERS; ++s) {
    EXPECT_EQ(sink._next_seq_arr[s], NBR_PER_SENDER) << s;
  }
  // A timer notice posted after the stop may still sit in the clock's hands;
  // it is dropped by the manager and given back.
  EXPECT_TRUE(kt::wait_until([&] { return provider.get_nbr_free_events() == free_before; }))
      << provider.get_nbr_free_events() << " free, " << free_before << " before";
}

} // namespace
