#include "kiv/sys/win32/ExceptionHandler.h"

#include <gtest/gtest.h>

namespace kiv::sys::test {
namespace {

using kiv::sys::win32::ExceptionHandler;
using kiv::sys::win32::ExceptionPointers;

ExceptionPointers *s_seen_ptr = nullptr;

int32_t run_handler(ExceptionPointers *ex_ptr) {
  s_seen_ptr = ex_ptr;
  return 1;
}

int32_t continue_execution(ExceptionPointers *) { return -1; }

TEST(ExceptionHandler, ExecAsksTheInstalledHandlerElseContinuesTheSearch) {
  int record = 0;
  auto *ex_ptr = reinterpret_cast<ExceptionPointers *>(&record);

  EXPECT_EQ(ExceptionHandler::exec(ex_ptr), 0);

  ExceptionHandler::set(&run_handler);
  EXPECT_EQ(ExceptionHandler::exec(ex_ptr), 1);
  EXPECT_EQ(s_seen_ptr, ex_ptr);

  ExceptionHandler::set(&continue_execution);
  EXPECT_EQ(ExceptionHandler::exec(ex_ptr), -1);

  ExceptionHandler::set(nullptr);
  EXPECT_EQ(ExceptionHandler::exec(ex_ptr), 0);
}

} // namespace
} // namespace kiv::sys::test
