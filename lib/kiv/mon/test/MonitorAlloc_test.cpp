// Counts heap allocations made while writing monitor entries.

#include "kiv/mon/Monitor.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::mon::Monitor;

TEST(MonitorAlloc, WritingEntriesAllocatesNothing) {
  Monitor &mon = Monitor::use_instance();
  const std::string long_msg(1000, 'm');

  // The counter sees allocations at all (a direct call: a new expression
  // may be optimised away).
  {
    kiv::test::AllocCounter control_counter;
    void *volatile control = ::operator new(sizeof(int));
    const long nbr_control = control_counter.stop();
    ::operator delete(control);
    ASSERT_GT(nbr_control, 0);
  }

  kiv::test::AllocCounter counter;
  // More than a whole round of the ring.
  for (int i = 0; i < 1200; ++i) {
    mon.write(Monitor::thread_self(), Monitor::counter(), "writer", long_msg.c_str());
    mon.write_na(Monitor::thread_self(), Monitor::counter(), "writer_na", "literal");
  }
  EXPECT_EQ(counter.stop(), 0);
}

} // namespace
