// The facade and the aux-port guest in process: a test host end on real
// ports, the recording bridge on a GUI thread of the test's.

#include "GuestTestKit.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/testkit/SlotTestKit.h"
#include "test_support/LogCapture.h"
#include "test_support/RuntimeDir.h"

#include <gtest/gtest.h>

namespace {

using namespace kiv::tessor::client::test;
using kiv::tessor::client::prefs::AudioConfig;
using kiv::test::wait_until;
using kiv::tessor::client::AudioEngine;
using Out = kiv::util::BinaryStreamOutputBase;

class GuestFacade : public ::testing::Test {
protected:
  GuestFacade() {
    EXPECT_TRUE(_host.hand_shake());
    EXPECT_TRUE(_gui.wait_running());
  }

  std::vector<std::string> ops() { return _gui.use_central().ops(); }
  bool wait_ops(std::size_t n) {
    return wait_until([&] { return ops().size() >= n; });
  }

  kiv::test::RuntimeDir _runtime;
  HostAux _host;
  HostBounce _bounce;
  GuiEngine _gui;
};

AudioConfig config(int seed) {
  AudioConfig c;
  c._audio_engine = "JACK";
  c._output_device = "out" + std::to_string(seed);
  c._sample_freq = 48000;
  c._latency = seed;
  c._io_pin_conf[AudioConfig::Dir_OUT] = {{0, 1}};
  return c;
}

TEST_F(GuestFacade, CommandsSentBackToBackReachTheBridgeInOrderOnTheGuiThread) {
  ASSERT_TRUE(wait_ops(1)); // startup
  _host.send(encode([](Out &o) { AuxPort::write_create_player(o, "k", "s"); }));
  _host.send(encode([](Out &o) { AuxPort::write_player_seek(o, "k", 5); }));
  _host.send(encode([](Out &o) { AuxPort::write_player_play(o, "k"); }));
  ASSERT_TRUE(wait_ops(4));
  const auto calls = _gui.use_central().calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0]._op, "startup");
  EXPECT_EQ(calls[1]._op, "create_player");
  EXPECT_EQ(calls[1]._args, "k,s");
  EXPECT_EQ(calls[2]._op, "player_seek");
  EXPECT_EQ(calls[2]._args, "k,5");
  EXPECT_EQ(calls[3]._op, "player_play");
  EXPECT_EQ(calls[3]._args, "k");
  for (const auto &call : calls) {
    EXPECT_EQ(call._thread, _gui.get_thread_id());
  }
}

TEST_F(GuestFacade, EachPlayerAndConfigurationCommandBecomesItsBridgeCallWithItsFields) {
  ASSERT_TRUE(wait_ops(1));
  const AudioConfig c1 = config(1);
  const AudioConfig c2 = config(2);
  struct Case {
    Bytes msg;
    std::string op;
    std::string args;
  };
  const std::vector<Case> cases = {
      {encode([&](Out &o) { AuxPort::write_init_player(o, c1); }), "init_player", describe(c1)},
      {encode([](Out &o) { AuxPort::write_restore_player(o); }), "restore_player", ""},
      {encode([&](Out &o) { AuxPort::write_set_player_audio_config(o, c2); }), "set_player_audio_config",
       describe(c2)},
      {encode([](Out &o) { AuxPort::write_create_player(o, "p", "src"); }), "create_player", "p,src"},
      {encode([](Out &o) { AuxPort::write_release_player(o, "p"); }), "release_player", "p"},
      {encode([](Out &o) { AuxPort::write_player_seek(o, "p", -1); }), "player_seek", "p,-1"},
      {encode([](Out &o) { AuxPort::write_player_play(o, "p"); }), "player_play", "p"},
      {encode([](Out &o) { AuxPort::write_player_stop(o, "p"); }), "player_stop", "p"},
      {encode([](Out &o) { AuxPort::write_open_asio_control_panel(o, 3, 0x04A00001u); }), "open_asio_control_panel",
       "3,77594625"},
  };
  for (const Case &c : cases) {
    _host.send(c.msg);
  }
  ASSERT_TRUE(wait_ops(1 + cases.size()));
  const auto calls = _gui.use_central().calls();
  ASSERT_EQ(calls.size(), 1 + cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(calls[i + 1]._op, cases[i].op);
    EXPECT_EQ(calls[i + 1]._args, cases[i].args);
  }
}

TEST_F(GuestFacade, CreateCompletesTheSlotHandshakeAndReleaseClosesIt) {
  ASSERT_TRUE(wait_ops(1));
  kiv::task::IpcPortBiDir vorl_host(port(kiv::tessor::client::mp::PORT_VORL_COM), true);
  _host.send(encode([](Out &o) { AuxPort::write_create(o, "u", 1); }));
  ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(vorl_host));
  ASSERT_TRUE(wait_ops(2));
  EXPECT_EQ(ops()[1], "init");
  bool client_flag = false;
  _gui.call([&] {
    auto *slot_ptr = _gui.use_engine().use_impl().get_slot();
    client_flag = slot_ptr != nullptr && slot_ptr->get_mode() == kiv::vorl::DocumentClientMasterSlot::Mode_GUEST &&
                  _gui.use_central().get_client() == slot_ptr->get_document_ptr();
  });
  EXPECT_TRUE(client_flag);

  _host.send(encode([](Out &o) { AuxPort::write_pre_release(o); }));
  ASSERT_TRUE(_host.wait_for(AuxPort::MsgType_PRE_RELEASE_ACK));
  EXPECT_EQ(ops().back(), "pre_restore");
  _host.send(encode([](Out &o) { AuxPort::write_release(o); }));
  ASSERT_TRUE(_host.wait_for(AuxPort::MsgType_RELEASE_ACK));
  EXPECT_EQ(ops().back(), "restore");
  EXPECT_EQ(_host.received().back(), (Bytes{0, 0, 0, 4}));
  bool slot_flag = true;
  _gui.call([&] { slot_flag = _gui.use_engine().use_impl().get_slot() != nullptr; });
  EXPECT_FALSE(slot_flag);

  // A create after release opens a new slot.
  _host.send(encode([](Out &o) { AuxPort::write_create(o, "u", 1); }));
  ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(vorl_host));
  ASSERT_TRUE(wait_until([&] { return ops().back() == "init"; }));
}

TEST_F(GuestFacade, ReleaseBeforeAnyCreateIsAcknowledgedAndLeavesNoSlot) {
  ASSERT_TRUE(wait_ops(1));
  _host.send(encode([](Out &o) { AuxPort::write_release(o); }));
  ASSERT_TRUE(_host.wait_for(AuxPort::MsgType_RELEASE_ACK));
  EXPECT_EQ(_host.received().back(), (Bytes{0, 0, 0, 4}));
  bool slot_flag = true;
  _gui.call([&] { slot_flag = _gui.use_engine().use_impl().get_slot() != nullptr; });
  EXPECT_FALSE(slot_flag);
}

TEST_F(GuestFacade, ASecondCreateClosesTheOlderSlotFirstWithAWarning) {
  ASSERT_TRUE(wait_ops(1));
  kiv::test::LogCapture log;
  kiv::task::IpcPortBiDir vorl_host(port(kiv::tessor::client::mp::PORT_VORL_COM), true);
  _host.send(encode([](Out &o) { AuxPort::write_create(o, "u", 1); }));
  ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(vorl_host));
  _host.send(encode([](Out &o) { AuxPort::write_create(o, "v", 1); }));
  ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(vorl_host));
  ASSERT_TRUE(wait_ops(4));
  EXPECT_EQ(ops(), (std::vector<std::string>{"startup", "init", "restore", "init"}));
  EXPECT_TRUE(log.contains("A document slot is still open"));
}

TEST_F(GuestFacade, TerminateIsAcknowledgedBeforeTheGuiLoopQuits) {
  ASSERT_TRUE(wait_ops(1));
  _host.send(encode([](Out &o) { AuxPort::write_terminate(o); }));
  ASSERT_TRUE(_host.wait_for(AuxPort::MsgType_TERMINATE_ACK));
  EXPECT_EQ(_host.received().back(), (Bytes{0, 0, 0, 6}));
  ASSERT_TRUE(wait_until([&] { return _gui.is_finished(); }));
  EXPECT_EQ(_gui.ops_after_end().back(), "halt");
}

TEST_F(GuestFacade, PingUnknownCodesAndCutMessagesChangeNothingAndAnswerNothing) {
  ASSERT_TRUE(wait_ops(1));
  kiv::test::LogCapture log;
  _host.send(encode([](Out &o) { AuxPort::write_ping(o); }));
  _host.send(Bytes{0, 0, 0, 99});
  _host.send(Bytes{});                                    // reads as a create without fields
  _host.send(Bytes{0, 0, 0, 19, 0, 0, 0, 1, 'a', 0, 0}); // a cut seek
  _host.send(Bytes{0, 0, 0, 20, 0xEE, 0x6B, 0x28, 0x00, 'a'}); // a lying text length
  _host.send(encode([](Out &o) { AuxPort::write_player_stop(o, "last"); }));
  ASSERT_TRUE(wait_ops(2));
  EXPECT_EQ(ops(), (std::vector<std::string>{"startup", "player_stop"}));
  EXPECT_TRUE(_host.received().empty());
  bool slot_flag = true;
  _gui.call([&] { slot_flag = _gui.use_engine().use_impl().get_slot() != nullptr; });
  EXPECT_FALSE(slot_flag);
  EXPECT_TRUE(wait_until([&] { return log.contains("Message 0 is cut short"); }));
  EXPECT_TRUE(log.contains("Message 19 is cut short"));
  EXPECT_TRUE(log.contains("Message 20 is cut short"));
}

TEST_F(GuestFacade, ScanAndConfigurationReportsLeaveAtOnceFromTheCallingThread) {
  AudioEngine &engine = _gui.use_engine();
  const AudioConfig asked = config(1);
  const AudioConfig in_force = config(2);
  engine.notify_begin_scan_plugin();
  engine.notify_refresh("a.so", 0.5f);
  engine.notify_validate("b.so", 0.75f);
  engine.notify_end_scan_plugin();
  engine.notify_audio_config_modified(asked, in_force);
  engine.notify_audio_config_error(asked);
  ASSERT_TRUE(_host.wait_for(AuxPort::MsgType_AUDIO_CONFIG_ERROR));
  const auto msgs = _host.received();
  ASSERT_EQ(msgs.size(), 6u);
  EXPECT_EQ(msgs[0], (Bytes{0, 0, 0, 7}));
  EXPECT_EQ(msgs[1], encode([](Out &o) { AuxPort::write_refresh(o, "a.so", 0.5f); }));
  EXPECT_EQ(msgs[2], encode([](Out &o) { AuxPort::write_validate(o, "b.so", 0.75f); }));
  EXPECT_EQ(msgs[3], (Bytes{0, 0, 0, 8}));
  EXPECT_EQ(msgs[4], encode([&](Out &o) { AuxPort::write_audio_config_modified(o, asked, in_force); }));
  EXPECT_EQ(msgs[5], encode([&](Out &o) { AuxPort::write_audio_config_error(o, asked); }));
}

TEST_F(GuestFacade, PlayerReportsLeaveFromTheGuiThread) {
  AudioEngine &engine = _gui.use_engine();
  engine.notify_player_sample_ready("k", 42);
  engine.notify_player_sample_load_progress("k", 3, 9);
  ASSERT_TRUE(_host.wait_for(AuxPort::MsgType_PLAYER_SAMPLE_LOAD_PROGRESS));
  const auto msgs = _host.received();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], encode([](Out &o) { AuxPort::write_player_sample_ready(o, "k", 42); }));
  EXPECT_EQ(msgs[1], encode([](Out &o) { AuxPort::write_player_sample_load_progress(o, "k", 3, 9); }));
}

TEST_F(GuestFacade, OnlyApplicationEventsOfKindZeroReachTheBridge) {
  ASSERT_TRUE(wait_ops(1));
  _gui.call([&] {
    _gui.use_engine().use_impl().handle_application_event({0, 77});
    _gui.use_engine().use_impl().handle_application_event({1, 78});
  });
  const auto calls = _gui.use_central().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1]._op, "handle_application_event");
  EXPECT_EQ(calls[1]._args, "0,77");
}

} // namespace
