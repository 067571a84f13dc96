#pragma once

// Helpers of the system library's tests: a thread whose body is a function,
// polling with a deadline, and a watchdog for steps that could block for ever.

#include "kiv/sys/ThreadBase.h"
#include "kiv/sys/ThreadMgr.h"
#include "test_support/Wait.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace kiv::sys::test {

using kiv::test::seconds_since;
using kiv::test::wait_until;
using kiv::test::Watchdog;

class TestThread : public ThreadBase {
public:
  using Body = std::function<void(TestThread &)>;

  explicit TestThread(Body body) : _body(std::move(body)) {}

  using ThreadBase::is_kill_requested;

protected:
  // The body runs on a copy, so a test may destroy the object while its body
  // still runs.
  void do_run() override {
    Body body = _body;
    body(*this);
  }

private:
  Body _body;
};



} // namespace kiv::sys::test
