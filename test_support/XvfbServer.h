#pragma once

#include <gtest/gtest.h>

#include <string>

#include <sys/types.h>

namespace kiv::test {

// One Xvfb server for the whole test program, a gtest environment that test
// programs of x11 tests get (see kiv_library): SetUp starts the server on a
// display it picks itself, waits at most START_DEADLINE_S for it to name that
// display (else the test fails) and sets DISPLAY for this process and the
// tools it spawns; TearDown stops it by its pid (SIGTERM, SIGKILL after
// STOP_DEADLINE_S). The server dies with the test program if that one is
// killed. CTest runs each test in its own program, so no two tests share a
// server, a pointer, a keyboard layout or a CLIPBOARD.
class XvfbServer : public ::testing::Environment {
public:
  static constexpr int START_DEADLINE_S = 10;
  static constexpr int STOP_DEADLINE_S = 5;

  void SetUp() override;
  void TearDown() override;

  // ":N" once SetUp has run, else empty.
  static const std::string &display_name();

private:
  void stop();

  pid_t _pid = -1;
};

} // namespace kiv::test
