// The render notification ports: progress out from any thread, the cancel
// byte in, and sends that never wait for the main program.

#include "GuestTestKit.h"

#include "kiv/tessor/client/mp/guest/BounceNotifPortGuest.h"
#include "test_support/RuntimeDir.h"

#include <gtest/gtest.h>

namespace {

using namespace kiv::tessor::client::test;
using kiv::tessor::client::mp::BounceNotifPortGuest;
using kiv::test::wait_until;
using kiv::tessor::client::AudioEngine;

class BouncePort : public ::testing::Test {
protected:
  BouncePort() {
    EXPECT_TRUE(_host.hand_shake());
    EXPECT_TRUE(_gui.wait_running());
  }

  kiv::test::RuntimeDir _runtime;
  HostAux _host;
  HostBounce _bounce;
  GuiEngine _gui;
};

TEST_F(BouncePort, ProgressFromAnyThreadIsOneFloatMessage) {
  std::thread render([&] { _gui.use_engine().set_bounce_progress_norm(0.5f); });
  render.join();
  ASSERT_TRUE(wait_until([&] { return !_bounce.received().empty(); }));
  EXPECT_EQ(_bounce.received(), (std::vector<Bytes>{{0x3F, 0, 0, 0}}));
}

TEST_F(BouncePort, ACancelByteStopsTheRenderUntilReset) {
  AudioEngine &engine = _gui.use_engine();
  EXPECT_TRUE(engine.is_bounce_running());
  _bounce.send({0});
  ASSERT_TRUE(wait_until([&] { return !engine.is_bounce_running(); }));
  // No render runs: the cancel stays until the renderer resets it.
  EXPECT_FALSE(engine.is_bounce_running());
  engine.reset_bounce_cancel_state();
  EXPECT_TRUE(engine.is_bounce_running());
  _bounce.send({1});
  _bounce.send({0});
  ASSERT_TRUE(wait_until([&] { return !engine.is_bounce_running(); }));
}

TEST_F(BouncePort, AnEmptyMessageIsIgnoredAndOnlyTheFirstByteCounts) {
  AudioEngine &engine = _gui.use_engine();
  _bounce.send({});
  _bounce.send({0, 1, 1});
  ASSERT_TRUE(wait_until([&] { return !engine.is_bounce_running(); }));
  _bounce.send({});
  _bounce.send({7, 0});
  ASSERT_TRUE(wait_until([&] { return engine.is_bounce_running(); }));
  _bounce.send({});
  _bounce.send({0});
  ASSERT_TRUE(wait_until([&] { return !engine.is_bounce_running(); }));
}

TEST_F(BouncePort, TheRendersProgressReachesTheMainProgramAndItsCancelStopsIt) {
  // The renderer's part, played by a thread of the test's.
  AudioEngine &engine = _gui.use_engine();
  int blocks = 0;
  std::thread render([&] {
    while (engine.is_bounce_running() && blocks < 1000000) {
      engine.set_bounce_progress_norm(static_cast<float>(blocks++) / 1000000.0f);
      // One block at the main program's pace: a sender never waits, so a
      // value sent into a full socket would be lost.
      EXPECT_TRUE(wait_until([&] { return _bounce.received().size() >= static_cast<std::size_t>(blocks); }));
    }
    engine.set_bounce_progress_norm(1.0f);
    engine.reset_bounce_cancel_state();
  });
  ASSERT_TRUE(wait_until([&] { return _bounce.received().size() >= 3; }));
  _bounce.send({0});
  render.join();
  EXPECT_LT(blocks, 1000000);
  ASSERT_TRUE(wait_until([&] { return !_bounce.progress().empty() && _bounce.progress().back() == 1.0f; }));
  EXPECT_TRUE(engine.is_bounce_running());
}

TEST(BouncePortAlone, ProgressWithoutAListeningMainProgramIsLostAndBlocksNothing) {
  kiv::test::RuntimeDir runtime;
  BounceNotifPortGuest guest(kiv::tessor::client::mp::PORT_PREFIX);
  // No main program's port at all.
  for (int i = 0; i < 1000; ++i) {
    guest.set_bounce_progress_norm(0.25f);
  }
  // A port whose reader never reads: the socket fills, the rest is dropped.
  kiv::task::IpcPortLocal silent(port(kiv::tessor::client::mp::PORT_BOUNCE_HOST), false);
  for (int i = 0; i < 200000; ++i) {
    guest.set_bounce_progress_norm(0.5f);
  }
  EXPECT_TRUE(guest.is_bounce_running());
}

} // namespace
