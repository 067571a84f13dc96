#pragma once

// A run loop on a thread of its own, for the benchmarks that need one.

#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/RunLoop.h"
#include "kiv/task/RunLoopManager.h"

#include <functional>
#include <future>
#include <thread>

namespace kiv::bench {

class LoopThread {
public:
  LoopThread() {
    _invoker.bind_process<LoopThread, &LoopThread::invoke>(*this);
    std::promise<void> started;
    _thread = std::thread([this, &started] {
      kiv::task::RunLoopManager::use_instance().push_current(_loop);
      _loop.add(_invoker);
      started.set_value();
      while (_loop.run()) {
      }
      _loop.remove(_invoker);
      kiv::task::RunLoopManager::use_instance().pop_current(_loop);
      _loop.release();
    });
    started.get_future().wait();
  }
  ~LoopThread() {
    _loop.stop();
    _thread.join();
  }
  LoopThread(const LoopThread &) = delete;
  LoopThread &operator=(const LoopThread &) = delete;

  // Runs fn on the loop's thread and waits until it has run.
  void call(const std::function<void()> &fn) {
    std::promise<void> done;
    const std::function<void()> job = [&] {
      fn();
      done.set_value();
    };
    post(job);
    done.get_future().wait();
  }
  // Queues fn, which must live until it has run; any thread.
  void post(const std::function<void()> &fn) {
    kiv::task::Event &event = kiv::task::Event::get("bench::LoopThread::call");
    event.push(&fn);
    _invoker.send(event);
  }

private:
  void invoke(kiv::task::Event &event) { (*event.pop<const std::function<void()> *>())(); }

  kiv::task::RunLoop _loop;
  kiv::task::Observer _invoker{"bench::LoopThread::invoker"};
  std::thread _thread;
};

} // namespace kiv::bench
