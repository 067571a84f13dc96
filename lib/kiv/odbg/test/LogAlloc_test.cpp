// Counts heap allocations made while logging.

#include "kiv/odbg/LogMgr.h"
#include "kiv/util/LogMgr.h"
#include "test_support/TempDir.h"
#include "test_support/AllocCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kiv::odbg::Debugger;
using kiv::odbg::LogMgr;

TEST(LogAlloc, RenderingAndQueuingALineAllocatesNothing) {
  kiv::test::TempDir dir;
  kiv::util::LogMgr::force_destroy();
  LogMgr::create_as_syslog("");
  LogMgr::create_as_util(LogMgr::Config());
  ASSERT_EQ(kiv::util::LogMgr::use_instance().open_file(dir / "log.txt"), 0);
  LogMgr &mgr = LogMgr::use_instance();
  mgr.write(Debugger::Level_INFO, "warm-up", "f", "", 1);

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
  // More than a ring's worth, so that full rings are flushed on the way.
  for (int i = 0; i < 200; ++i) {
    mgr.write_cache(Debugger::Level_ERROR, "cached line", "src.cpp, May  2 2013", "", i);
  }
  EXPECT_EQ(counter.stop(), 0);

  kiv::util::LogMgr::force_destroy();
}

} // namespace
