// The engine program as the main program starts it: real pipes, a real
// process, its log on disk, its exit status and its crash report.

#include "GuestProcessKit.h"

#include "test_support/RuntimeDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kiv::tessor::client::test;
using kiv::test::wait_until;
using Out = kiv::util::BinaryStreamOutputBase;

// The main program's ends of the ports, made before the engine starts.
struct MainProgram {
  HostAux _host;
  HostBounce _bounce;
  HostCrashReceiver _crash;
};

TEST(GuestProcess, WithOrWithoutArgumentsItStartsAlikeAndEndsWithStatusZeroAfterTerminate) {
  const std::vector<std::vector<std::string>> arg_sets = {{}, {"-x", "two words", "3"}};
  for (const auto &args : arg_sets) {
    SCOPED_TRACE(args.size());
    kiv::test::RuntimeDir runtime;
    GuestHome home;
    MainProgram main;
    GuestProcess guest(KIV_TEST_GUEST, args);
    ASSERT_TRUE(guest.started());
    ASSERT_TRUE(main._host.hand_shake());
    main._host.send(encode([](Out &o) { AuxPort::write_terminate(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_TERMINATE_ACK));
    ASSERT_TRUE(guest.wait_exit());
    EXPECT_EQ(guest.exit_status(), 0);
    const std::string log = home.log();
    EXPECT_TRUE(in_order(log, {"Date  : ", "svnrev: ", "Creating Bidir guest kiv.tessor.port.aux"})) << log;
    EXPECT_NE(log.find("Exiting with status 0."), std::string::npos) << log;
    EXPECT_TRUE(main._crash.reports().empty());
  }
}

TEST(GuestProcess, AFailedStartIsLoggedAndEndsWithStatusOne) {
  kiv::test::RuntimeDir runtime;
  GuestHome home;
  MainProgram main;
  // The engine's own bounce port name is taken by a live port.
  kiv::task::IpcPortLocal squatter(port(kiv::tessor::client::mp::PORT_BOUNCE_GUEST), false);
  GuestProcess guest(KIV_TEST_GUEST, {});
  ASSERT_TRUE(guest.wait_exit());
  EXPECT_EQ(guest.exit_status(), 1);
  EXPECT_TRUE(in_order(home.log(), {"Creating Bidir guest", "Start-up or shutdown failed", "Exiting with status 1."}))
      << home.log();
}

// Each way to crash, on the unsanitized flavour of the test build.
TEST(GuestProcess, EveryCrashSendsExactlyOneReportAndEndsWithStatus255) {
  const std::vector<std::string> kinds = {"gui", "thread", "abort", "throw", "pure", "stack"};
  for (const std::string &kind : kinds) {
    SCOPED_TRACE(kind);
    kiv::test::RuntimeDir runtime;
    GuestHome home;
    MainProgram main;
    GuestProcess guest(KIV_TEST_GUEST_TEST, {}, {std::string("ASAN_OPTIONS=") + UNSANITIZED_ASAN_OPTIONS});
    ASSERT_TRUE(guest.started());
    ASSERT_TRUE(main._host.hand_shake());
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_END_SCAN));
    main._host.send(encode([&](Out &o) { AuxPort::write_create_player(o, "crash", kind); }));
    ASSERT_TRUE(guest.wait_exit());
    EXPECT_EQ(guest.exit_status(), 255);
    ASSERT_TRUE(wait_until([&] { return !main._crash.reports().empty(); }));
    const auto reports = main._crash.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(main._crash.pending(), 0u);
    const std::string &report = reports[0];
    EXPECT_EQ(report.rfind("<?xml version=\"1.0\"?>\n<list>\n", 0), 0u) << report;
    ASSERT_GE(report.size(), 8u);
    EXPECT_EQ(report.substr(report.size() - 8), "</list>\n");
    EXPECT_NE(report.find("<threads>"), std::string::npos);
    const std::string log = home.log();
    EXPECT_TRUE(in_order(log, {"Exception !!!", "Suspending...", "Suspended.", "Exiting."})) << log;
  }
}

TEST(GuestProcess, AFaultNamesItsKindAndAddressAndTheCrashingThreadComesFirstWithItsTrace) {
  kiv::test::RuntimeDir runtime;
  GuestHome home;
  MainProgram main;
  GuestProcess guest(KIV_TEST_GUEST_TEST, {}, {std::string("ASAN_OPTIONS=") + UNSANITIZED_ASAN_OPTIONS});
  ASSERT_TRUE(main._host.hand_shake());
  main._host.send(encode([&](Out &o) { AuxPort::write_create_player(o, "crash", "gui"); }));
  ASSERT_TRUE(guest.wait_exit());
  ASSERT_TRUE(wait_until([&] { return !main._crash.reports().empty(); }));
  const std::string report = main._crash.reports()[0];
  EXPECT_NE(report.find("<type>EXCEPTION_ACCESS_VIOLATION</type>"), std::string::npos) << report;
  EXPECT_NE(report.find("<codes>WRITE at 0x00000010</codes>"), std::string::npos) << report;
  const std::size_t first_thread = report.find("<thread>");
  ASSERT_NE(first_thread, std::string::npos);
  EXPECT_LT(report.find("<alive>false</alive>"), report.find("<alive>true</alive>"));
  EXPECT_NE(report.find("<rip>0x"), std::string::npos);
  EXPECT_NE(report.find("<trace>"), std::string::npos);
  EXPECT_NE(report.find("<item>"), std::string::npos);
}

TEST(GuestProcess, APureVirtualCallHasAnEmptyTypeAndOnlyTheOtherThreads) {
  kiv::test::RuntimeDir runtime;
  GuestHome home;
  MainProgram main;
  GuestProcess guest(KIV_TEST_GUEST_TEST, {}, {std::string("ASAN_OPTIONS=") + UNSANITIZED_ASAN_OPTIONS});
  ASSERT_TRUE(main._host.hand_shake());
  main._host.send(encode([&](Out &o) { AuxPort::write_create_player(o, "crash", "pure"); }));
  ASSERT_TRUE(guest.wait_exit());
  ASSERT_TRUE(wait_until([&] { return !main._crash.reports().empty(); }));
  const std::string report = main._crash.reports()[0];
  EXPECT_NE(report.find("  <exception>\n    <type></type>\n  </exception>\n"), std::string::npos) << report;
  EXPECT_EQ(report.find("<alive>false</alive>"), std::string::npos);
  EXPECT_NE(report.find("<alive>true</alive>"), std::string::npos);
}

// The whole conversation of a session, then a crash in a project and a
// restart on the same port names.
TEST(GuestProcess, EndToEndAScanAProjectAPlayerARenderAndLeavingThenACrashAndARestart) {
  kiv::test::RuntimeDir runtime;
  GuestHome home;
  MainProgram main;
  HostDocument document;
  {
    GuestProcess guest(KIV_TEST_GUEST_TEST, {});
    ASSERT_TRUE(main._host.hand_shake());
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_END_SCAN));
    const auto msgs = main._host.received();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(type_of(msgs[0]), AuxPort::MsgType_BEGIN_SCAN);
    EXPECT_EQ(msgs[1], encode([](Out &o) { AuxPort::write_refresh(o, "a.so", 0.5f); }));
    EXPECT_EQ(type_of(msgs[2]), AuxPort::MsgType_END_SCAN);
    CheckClient check;
    EXPECT_EQ(check.ask()._nbr_objects, 0);
    EXPECT_EQ(check.ask()._root_ref, 0);

    // Entering a project: the engine mirrors the main program's document
    // and follows its edits.
    document.open_host_slot();
    main._host.send(encode([](Out &o) { AuxPort::write_create(o, "alice", 1); }));
    ASSERT_TRUE(document.enter());
    ASSERT_TRUE(wait_until([&] { return check.ask()._root_ref == document.root_ref(); }));
    const std::int64_t nbr_before = check.ask()._nbr_objects;
    EXPECT_GT(nbr_before, 0);
    const std::int64_t host_before = document.nbr_objects();
    document.add_element(7);
    const std::int64_t added = document.nbr_objects() - host_before;
    EXPECT_GT(added, 0);
    ASSERT_TRUE(wait_until([&] { return check.ask()._nbr_objects == nbr_before + added; }));

    // A player and a render with its progress, cancelled.
    main._host.send(encode([](Out &o) { AuxPort::write_create_player(o, "p", "sample"); }));
    main._host.send(encode([](Out &o) { AuxPort::write_player_play(o, "p"); }));
    main._host.send(encode([](Out &o) { AuxPort::write_create_player(o, "render", ""); }));
    ASSERT_TRUE(wait_until([&] { return main._bounce.progress().size() >= 3; }));
    main._bounce.send({0});
    ASSERT_TRUE(
        wait_until([&] { return !main._bounce.progress().empty() && main._bounce.progress().back() == 1.0f; }));
    EXPECT_EQ(main._bounce.progress().front(), 0.0f);

    // Leaving, each step acknowledged, then entering again.
    document.leave();
    main._host.send(encode([](Out &o) { AuxPort::write_pre_release(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_PRE_RELEASE_ACK));
    main._host.send(encode([](Out &o) { AuxPort::write_release(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_RELEASE_ACK));
    EXPECT_EQ(check.ask()._root_ref, 0);
    document.open_host_slot();
    main._host.send(encode([](Out &o) { AuxPort::write_create(o, "alice", 1); }));
    ASSERT_TRUE(document.enter());
    ASSERT_TRUE(wait_until([&] { return check.ask()._root_ref == document.root_ref(); }));
    document.leave();
    main._host.send(encode([](Out &o) { AuxPort::write_pre_release(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_PRE_RELEASE_ACK, 2));
    main._host.send(encode([](Out &o) { AuxPort::write_release(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_RELEASE_ACK, 2));
    main._host.send(encode([](Out &o) { AuxPort::write_terminate(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_TERMINATE_ACK));
    ASSERT_TRUE(guest.wait_exit());
    EXPECT_EQ(guest.exit_status(), 0);
    EXPECT_TRUE(main._crash.reports().empty());
  }
  {
    // Unsanitized: it crashes inside a project.
    GuestProcess guest(KIV_TEST_GUEST_TEST, {}, {std::string("ASAN_OPTIONS=") + UNSANITIZED_ASAN_OPTIONS});
    ASSERT_TRUE(main._host.hand_shake());
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_END_SCAN, 2));
    document.open_host_slot();
    main._host.send(encode([](Out &o) { AuxPort::write_create(o, "alice", 1); }));
    ASSERT_TRUE(document.enter());
    main._host.send(encode([](Out &o) { AuxPort::write_create_player(o, "crash", "thread"); }));
    ASSERT_TRUE(guest.wait_exit());
    EXPECT_EQ(guest.exit_status(), 255);
    ASSERT_TRUE(wait_until([&] { return main._crash.reports().size() == 1; }));
    document.leave();
  }
  {
    // And it starts again on the same names.
    GuestProcess guest(KIV_TEST_GUEST_TEST, {});
    ASSERT_TRUE(main._host.hand_shake());
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_END_SCAN, 3));
    main._host.send(encode([](Out &o) { AuxPort::write_terminate(o); }));
    ASSERT_TRUE(main._host.wait_for(AuxPort::MsgType_TERMINATE_ACK, 2));
    ASSERT_TRUE(guest.wait_exit());
    EXPECT_EQ(guest.exit_status(), 0);
    EXPECT_EQ(main._crash.reports().size(), 1u);
  }
}

} // namespace
