#include "kiv/sys/win32/ProcessWindowsToFront.h"

#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

std::set<std::string> open_descriptors() {
  std::set<std::string> fds;
  for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    fds.insert(entry.path().filename().string());
  }
  return fds;
}

TEST(ProcessWindowsToFront, BringInAProcessWithoutWindowsDoesNothing) {
  kiv::test::LogCapture capture;
  const std::set<std::string> before = open_descriptors();
  kiv::sys::win32::ProcessWindowsToFront::bring();
  kiv::sys::win32::ProcessWindowsToFront::bring();
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(before, open_descriptors()); // no display connection left open
}

} // namespace
