// The client master slot in its three modes, with the real client master:
// NORMAL slots in this process, a HOST slot over the mirror pipe to a raw
// guest end or to the guest program in its own process.

#include "ClientTestKit.h"
#include "SlotTestKit.h"
#include "TestSchema.h"

#include "kiv/task/Event.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/vorl/collab/PortName.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "test_support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::test::LogCapture;
using kiv::test::RuntimeDir;
using kiv::test::wait_until;
using kiv::vorl::test::Bytes;
using kiv::vorl::test::ChildProcess;
using kiv::vorl::test::data_of;
using kiv::vorl::test::LoopbackLayer;
using kiv::vorl::test::RawGuest;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::records_of;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestRoot;
using Slot = DocumentClientMasterSlot;

// The tests' own prefix keeps them off a running installation's port.
const std::string PORT_NAME = port_name("kivtest", vorl_com_port);
const char *const PORT_NAME_0 = PORT_NAME.c_str();
// The signals the guest program acts on.
constexpr std::uint32_t SIGNAL_EDIT = 9001;
constexpr std::uint32_t SIGNAL_DUMP = 9002;
constexpr std::uint32_t USER_ID = 3;

// A document with nothing but the test root, in the "zlib" form.
Bytes initial_document() {
  RecordingSlot slot;
  TestClient client(slot);
  const auto doc_sptr = client.write_document();
  return Bytes(doc_sptr->begin(), doc_sptr->end());
}

// A client master on a run-loop thread of its own, on the loopback layer.
struct MasterRig {
  explicit MasterRig(bool serve_flag = true)
      : _layer("alice", USER_ID, initial_document(), serve_flag) {
    kiv::vorl::test::declare_test_schema();
    call([this] { _master = std::make_unique<DocumentClientMaster>(_session_manager, _layer, "alice"); });
  }
  ~MasterRig() {
    call([this] {
      _master.reset();
    });
  }
  void call(const std::function<void()> &fn) { _thread.call(fn); }

  kiv::task::test::LoopThread<> _thread;
  LoopbackLayer _layer;
  SessionManagerMemory _session_manager;
  std::unique_ptr<DocumentClientMaster> _master;
};

// The messages of one type byte among those a raw guest received.
std::vector<Bytes> of_type(const std::vector<Bytes> &msgs, std::uint8_t type) {
  std::vector<Bytes> out;
  for (const Bytes &msg : msgs) {
    if (!msg.empty() && msg[0] == type) {
      out.push_back(msg);
    }
  }
  return out;
}

Bytes be(std::uint64_t v, int byte_cnt) {
  Bytes bytes;
  kiv::vorl::test::append_be(bytes, v, byte_cnt);
  return bytes;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// Every way to break a well-formed pipe message: each cut (keeping at least
// its type byte), a byte past its end, and each byte count (at the offsets
// given) one short, one over and at its largest.
std::vector<std::pair<std::string, Bytes>> cuts_and_lies(const Bytes &whole, const std::vector<std::size_t> &count_pos) {
  std::vector<std::pair<std::string, Bytes>> bad;
  const std::string type = "type " + std::to_string(whole[0]);
  for (std::size_t n = 1; n < whole.size(); ++n) {
    bad.emplace_back(type + " cut to " + std::to_string(n), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  Bytes longer = whole;
  longer.push_back(0);
  bad.emplace_back(type + " with a byte past its end", longer);
  for (const std::size_t pos : count_pos) {
    const std::uint32_t count = (std::uint32_t{whole[pos]} << 24) | (std::uint32_t{whole[pos + 1]} << 16) |
                                (std::uint32_t{whole[pos + 2]} << 8) | std::uint32_t{whole[pos + 3]};
    for (const std::uint32_t lie : {count - 1, count + 1, 0xFFFFFFFFu}) {
      if (count == 0 && lie == count - 1) {
        continue;
      }
      Bytes msg = whole;
      for (std::size_t i = 0; i < 4; ++i) {
        msg[pos + i] = static_cast<std::uint8_t>(lie >> (24 - 8 * i));
      }
      bad.emplace_back(type + " with the count at " + std::to_string(pos) + " of " + std::to_string(lie), msg);
    }
  }
  return bad;
}

// The error lines that dropped a message.
std::size_t nbr_dropped(const LogCapture &cap) {
  std::size_t n = 0;
  for (const auto &line : cap.lines()) {
    n += (line.level == kiv::odbg::Debugger::Level_ERROR && line.text.find("; dropped") != std::string::npos) ? 1 : 0;
  }
  return n;
}

// --- Routing -----------------------------------------------------------------------

TEST(MsgRouting, TravelsAsThreeBytesAndAnyNonZeroByteReadsAsTrue) {
  Bytes bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  MsgRouting{true, false, true}.write(out);
  EXPECT_EQ(bytes, (Bytes{1, 0, 1}));
  struct Case {
    Bytes bytes;
    MsgRouting expected;
  };
  const Case cases[] = {
      {{0, 2, 0xFF}, {false, true, true}},
      {{1}, {true, false, false}},
      {{}, {false, false, false}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes.size());
    kiv::util::BinaryStreamInput in(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    MsgRouting routing{true, true, true};
    EXPECT_EQ(routing.read(in), 0);
    EXPECT_EQ(routing._self_slot_flag, c.expected._self_slot_flag);
    EXPECT_EQ(routing._other_slots_flag, c.expected._other_slots_flag);
    EXPECT_EQ(routing._network_flag, c.expected._network_flag);
  }
}

// --- NORMAL ----------------------------------------------------------------------

TEST(NormalSlot, SendBeforeConnectedIsRefusedAndReachesNoOne) {
  MasterRig rig;
  std::unique_ptr<Slot> slot;
  bool sent_flag = true;
  rig.call([&] {
    slot = Slot::create(*rig._master, 0);
    rig._master->add(*slot);
    TxDesc desc;
    desc.begin_public(1);
    sent_flag = slot->send(data_of(Bytes{1, 2, 3}), desc, MsgRouting::everywhere());
    EXPECT_TRUE(slot->send_ctl_msg(StdCtlMsg_SIGNAL, data_of(Bytes{1}), MsgRouting::everywhere()));
  });
  EXPECT_FALSE(sent_flag);
  // A round on the master's loop: anything posted would have been handled.
  rig.call([] {});
  EXPECT_TRUE(rig._layer.sent().empty());
  rig.call([&] {
    rig._master->remove(*slot);
    slot.reset();
  });
}

// The GUI replica in a NORMAL slot and, as its sibling, a HOST slot whose
// raw guest end shows what a sibling replica receives.
struct SiblingRig {
  SiblingRig() {
    rig.call([&] {
      gui = Slot::create(*rig._master, 0);
      host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *rig._master, 1);
    });
    guest = std::make_unique<RawGuest>(PORT_NAME_0);
    rig.call([&] {
      host->get_port()->wait_hand_shake();
      rig._master->add(*gui);
      rig._master->add(*host);
      rig._master->notify_slots_added();
      rig._master->init();
      rig._master->connect();
    });
    EXPECT_TRUE(wait_until([&] {
      bool ready_flag = false;
      rig.call([&] { ready_flag = doc().is_ready() && doc().get_root() != nullptr; });
      return ready_flag;
    }));
    // The user id and the document reached the raw guest too.
    EXPECT_TRUE(wait_until([&] { return of_type(guest->received(), Slot::EventType_NETWORK_CTL_MSG).size() >= 2; }));
  }
  ~SiblingRig() {
    rig.call([&] {
      rig._master->disconnect();
      rig._master->restore();
      rig._master->remove(*host);
      rig._master->remove(*gui);
      host.reset();
      gui.reset();
    });
    guest.reset();
  }
  DocumentClient &doc() { return *gui->get_document_ptr(); }
  TestRoot &root() { return *dynamic_cast<TestRoot *>(doc().get_root()); }

  RuntimeDir runtime_dir;
  MasterRig rig;
  std::unique_ptr<Slot> gui;
  std::unique_ptr<Slot> host;
  std::unique_ptr<RawGuest> guest;
};

TEST(NormalSlot, ThroughTheMasterSessionsReachTheSiblingsInPiecesAndTheServerWhole) {
  SiblingRig s;
  std::int64_t tx_id = 0;
  s.rig.call([&] {
    DocumentClient &doc = s.doc();
    // A session that changes nothing sends nothing.
    ASSERT_EQ(doc.start_session(), 0);
    doc.notify_post_user_inputs_tasks();
    doc.commit_session();
    doc.notify_post_user_inputs_tasks();

    ASSERT_EQ(doc.start_session(), 0);
    tx_id = doc.get_tx_desc().get_tx_id();
    for (int i = 1; i <= 3; ++i) {
      s.root()._count = i;
      doc.notify_post_user_inputs_tasks();
    }
    doc.commit_session();
    doc.notify_post_user_inputs_tasks();
  });
  // The acknowledgement comes after the public transaction on the pipe.
  ASSERT_TRUE(wait_until([&] { return !of_type(s.guest->received(), Slot::EventType_NETWORK_TX_ACK).empty(); }));
  const std::vector<Bytes> local = of_type(s.guest->received(), Slot::EventType_LOCAL_TX);
  const std::uint32_t sub_ids[] = {1, 2, 3, TxDesc::SESSION_SUB_ID};
  ASSERT_EQ(local.size(), std::size(sub_ids));
  for (std::size_t i = 0; i < local.size(); ++i) {
    SCOPED_TRACE(i);
    kiv::util::BinaryStreamInput in(local[i].data() + 1, static_cast<std::uint32_t>(local[i].size() - 1));
    TxDesc desc;
    ASSERT_EQ(desc.read(in), 0);
    EXPECT_EQ(desc.get_tx_id(), tx_id);
    EXPECT_EQ(desc.get_sub_id(), sub_ids[i]);
  }
  EXPECT_EQ(s.rig._layer.tx_ids(), std::vector<std::int64_t>{tx_id});

  // A revert: the objects come back, the siblings get one empty public
  // transaction of the session.
  s.rig.call([&] {
    DocumentClient &doc = s.doc();
    ASSERT_EQ(doc.start_session(), 0);
    tx_id = doc.get_tx_desc().get_tx_id();
    s.root()._count = 10;
    doc.notify_post_user_inputs_tasks();
    s.root()._flag = true;
    doc.notify_post_user_inputs_tasks();
    doc.revert_session();
    doc.notify_post_user_inputs_tasks();
    EXPECT_EQ(s.root()._count, 3);
    EXPECT_FALSE(s.root()._flag);
    // A marker behind it on the same road.
    doc.send_signal(1, DocumentClient::BytesSptr());
  });
  ASSERT_TRUE(wait_until([&] { return !of_type(s.guest->received(), Slot::EventType_LOCAL_CTL_MSG).empty(); }));
  const std::vector<Bytes> after = of_type(s.guest->received(), Slot::EventType_LOCAL_TX);
  ASSERT_EQ(after.size(), local.size() + 3);
  const Bytes &last = after.back();
  EXPECT_EQ(last, cat({Bytes{Slot::EventType_LOCAL_TX}, be(static_cast<std::uint64_t>(tx_id), 8),
                       be(TxDesc::SESSION_SUB_ID, 4), be(0, 4)}));
  EXPECT_EQ(s.rig._layer.tx_ids().size(), 1u);
}

// --- HOST ------------------------------------------------------------------------

TEST(HostSlot, EachCallFromTheMasterIsOnePipeMessageInItsExactForm) {
  SiblingRig s;
  const std::size_t before = s.guest->count();
  const Bytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::int64_t tx_id = 0x0102030405060708;
  const std::int64_t rev_id = 42;
  TxDesc desc;
  desc.begin_public(tx_id);
  desc.increment_local();
  struct Case {
    const char *name_0;
    std::function<void()> call;
    Bytes expected;
  };
  const Case cases[] = {
      {"incoming_transaction", [&] { s.host->incoming_transaction(data_of(ten), tx_id, rev_id); },
       cat({Bytes{6}, be(tx_id, 8), be(rev_id, 8), be(10, 4), ten})},
      {"transaction_approved", [&] { s.host->transaction_approved(tx_id, rev_id); },
       cat({Bytes{7}, be(tx_id, 8), be(rev_id, 8)})},
      {"transaction_refused", [&] { s.host->transaction_refused(tx_id); }, cat({Bytes{8}, be(tx_id, 8)})},
      {"local_transaction", [&] { s.host->local_transaction(data_of(Bytes{0xA1}), desc); },
       cat({Bytes{5}, be(tx_id, 8), be(1, 4), be(1, 4), Bytes{0xA1}})},
      {"incoming_ctl_msg", [&] { s.host->incoming_ctl_msg(3, data_of(Bytes{})); },
       cat({Bytes{9}, be(3, 4), be(0, 4)})},
      {"local_ctl_msg", [&] { s.host->local_ctl_msg(5, data_of(Bytes{0xB1, 0xB2})); },
       cat({Bytes{10}, be(5, 4), be(2, 4), Bytes{0xB1, 0xB2}})},
      {"read_document", [&] { s.host->read_document(data_of(Bytes{0xC1})); },
       cat({Bytes{11}, be(1, 4), Bytes{0xC1}})},
  };
  for (const Case &c : cases) {
    s.rig.call(c.call);
  }
  ASSERT_TRUE(s.guest->wait_count(before + std::size(cases)));
  const std::vector<Bytes> got = s.guest->received();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name_0);
    EXPECT_EQ(got[before + i], cases[i].expected);
  }
  EXPECT_EQ(got[before].size(), 31u);
  EXPECT_EQ(got[before + 1].size(), 17u);
  EXPECT_EQ(got[before + 2].size(), 9u);
}

TEST(HostSlot, LifecycleCallsSendTheirByteAndReturnOnTheGuestsReply) {
  RuntimeDir runtime_dir;
  MasterRig rig(false);
  std::unique_ptr<Slot> host;
  rig.call([&] { host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *rig._master, 1); });
  RawGuest guest(PORT_NAME_0);
  host->get_port()->wait_hand_shake();
  host->init();
  host->notify_connecting();
  host->notify_connected();
  host->notify_disconnected();
  host->restore();
  const std::vector<Bytes> expected = {{0}, {2}, {3}, {4}, {1}};
  EXPECT_EQ(guest.received(), expected);
  EXPECT_EQ(host->get_state(), Slot::State_CTORED);
  EXPECT_EQ(host->get_document_ptr(), nullptr);
  host.reset();
}

TEST(HostSlot, DisconnectingDropsWhatTheGuestStillSendsUntilItsStateReply) {
  RuntimeDir runtime_dir;
  MasterRig rig(false);
  std::unique_ptr<Slot> host;
  rig.call([&] { host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *rig._master, 1); });
  RawGuest guest(PORT_NAME_0);
  host->get_port()->wait_hand_shake();
  host->init();
  host->notify_connected();
  const Bytes send_msg = cat({Bytes{3}, be(1, 4), Bytes{0xAA}, be(7, 8), be(1, 4), Bytes{0, 1, 1}});
  guest._before_disconnect_reply = {send_msg, send_msg, Bytes{4}};
  LogCapture cap;
  host->notify_disconnected();
  int dropped = 0;
  for (const auto &line : cap.lines()) {
    if (line.text.find("dropped while disconnecting") != std::string::npos) {
      ++dropped;
      EXPECT_EQ(line.level, kiv::odbg::Debugger::Level_WARNING);
    }
  }
  EXPECT_EQ(dropped, 3);
  EXPECT_TRUE(cap.contains("msg type 3 dropped while disconnecting"));
  EXPECT_TRUE(cap.contains("msg type 4 dropped while disconnecting"));
  host.reset();
}

TEST(HostSlot, AGuestThatDoesNotReplyIsTakenForGoneAfterABoundedWait) {
  RuntimeDir runtime_dir;
  MasterRig rig(false);
  std::unique_ptr<Slot> host;
  rig.call([&] { host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *rig._master, 1); });
  RawGuest guest(PORT_NAME_0);
  guest._reply_flag = false;
  host->get_port()->wait_hand_shake();
  LogCapture cap;
  host->init();
  EXPECT_TRUE(cap.contains("DocumentClientMasterSlot::init(): The guest did not reply"));
  // Taken for gone: the next calls no longer wait.
  host->notify_connected();
  host->notify_disconnected();
  EXPECT_TRUE(guest.wait_count(3));
  host.reset();
}

TEST(HostSlot, EachConnectionGetsAFreshReaderAndTruncatedGuestMessagesAreDropped) {
  SiblingRig s;
  const Bytes signal = cat({be(0, 8), be(77, 4), be(0, 4)});
  // SEND_CTL_MSG: a signal to the server only.
  const Bytes ctl_msg = cat({Bytes{4}, be(StdCtlMsg_SIGNAL, 4), be(signal.size(), 4), signal, Bytes{0, 0, 1}});
  auto server_ctl_cnt = [&] {
    int n = 0;
    for (const Bytes &msg : s.rig._layer.sent()) {
      n += (!msg.empty() && msg[0] == ComLayerMsgType_CS_CTL && msg.size() > 5 && msg[4] == StdCtlMsg_SIGNAL) ? 1 : 0;
    }
    return n;
  };
  ASSERT_TRUE(s.guest->send(ctl_msg));
  ASSERT_TRUE(wait_until([&] { return server_ctl_cnt() == 1; }));

  s.rig.call([&] {
    s.rig._master->disconnect();
    s.rig._master->connect();
  });
  ASSERT_TRUE(s.guest->send(ctl_msg));
  ASSERT_TRUE(wait_until([&] { return server_ctl_cnt() == 2; }));

  const Bytes tx_msg = cat({Bytes{3}, be(1, 4), Bytes{0xAA}, be(7, 8), be(1, 4), Bytes{0, 1, 1}});
  struct Case {
    const char *name_0;
    Bytes msg;
  };
  const Case cases[] = {
      {"send without routing", Bytes(tx_msg.begin(), tx_msg.end() - 3)},
      {"send with part of its routing", Bytes(tx_msg.begin(), tx_msg.end() - 1)},
      {"send with a lying length", cat({Bytes{3}, be(1000, 4), Bytes{0xAA}, be(7, 8), be(1, 4), Bytes{0, 1, 1}})},
      {"send without descriptor", cat({Bytes{3}, be(1, 4), Bytes{0xAA}})},
      {"control message without type", Bytes{4, 0, 0}},
      {"control message with a lying length", cat({Bytes{4}, be(5, 4), be(100, 4), Bytes{1, 2}})},
      {"control message without routing", Bytes(ctl_msg.begin(), ctl_msg.end() - 3)},
      {"document notice with a lying length", cat({Bytes{5}, be(50, 4), Bytes{'a'}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name_0);
    LogCapture cap;
    ASSERT_TRUE(s.guest->send(c.msg));
    EXPECT_TRUE(wait_until([&] { return cap.contains("is truncated; dropped"); }));
  }
  // Unknown types and late state replies are ignored; what follows is served.
  ASSERT_TRUE(s.guest->send(Bytes{99, 1, 2}));
  ASSERT_TRUE(s.guest->send(Bytes{2}));
  ASSERT_TRUE(s.guest->send(ctl_msg));
  ASSERT_TRUE(wait_until([&] { return server_ctl_cnt() == 3; }));
  s.rig.call([] {});
  EXPECT_EQ(server_ctl_cnt(), 3);
  EXPECT_TRUE(s.rig._layer.tx_ids().empty());
}

TEST(HostSlot, EveryCutAndEveryLyingCountOfAGuestMessageIsDroppedWithALog) {
  SiblingRig s;
  const Bytes signal = cat({be(0, 8), be(77, 4), be(0, 4)});
  // SEND to the server only, SEND_CTL_MSG (a signal to the server), the two
  // document notices; the offsets of their byte counts.
  const std::pair<Bytes, std::vector<std::size_t>> wholes[] = {
      {cat({Bytes{3}, be(1, 4), Bytes{0xAA}, be(7, 8), be(1, 4), Bytes{0, 0, 1}}), {1}},
      {cat({Bytes{4}, be(StdCtlMsg_SIGNAL, 4), be(signal.size(), 4), signal, Bytes{0, 0, 1}}), {5}},
      {cat({Bytes{5}, be(3, 4), Bytes{'d', 'o', 'c'}}), {1}},
      {cat({Bytes{6}, be(4, 4), Bytes{'h', 'e', 'a', 'd'}}), {1}},
  };
  std::vector<std::pair<std::string, Bytes>> bad;
  for (const auto &[whole, count_pos] : wholes) {
    for (auto &entry : cuts_and_lies(whole, count_pos)) {
      bad.push_back(std::move(entry));
    }
  }
  LogCapture cap;
  for (const auto &[what, msg] : bad) {
    ASSERT_TRUE(s.guest->send(msg)) << what;
  }
  EXPECT_TRUE(wait_until([&] { return nbr_dropped(cap) >= bad.size(); }));

  // A whole message behind them is served, and is the first to arrive.
  ASSERT_TRUE(s.guest->send(cat({Bytes{5}, be(6, 4), Bytes{'m', 'a', 'r', 'k', 'e', 'r'}})));
  kiv::task::Event event;
  ASSERT_TRUE(s.host->use_base_port().recv(event, 20.0));
  EXPECT_EQ(event.pop<Slot::ToHostEventType>(), Slot::ToHostEventType_NOTIFY_DOCUMENT);
  EXPECT_EQ(event.pop<std::string>(), "marker");
  EXPECT_EQ(nbr_dropped(cap), bad.size());
  // Nothing reached the server: the messages before and after are handled
  // in order on the master's loop.
  s.rig.call([] {});
  EXPECT_TRUE(s.rig._layer.tx_ids().empty());
  std::size_t ctl_cnt = 0;
  for (const Bytes &msg : s.rig._layer.sent()) {
    ctl_cnt += msg[0] == ComLayerMsgType_CS_CTL ? 1 : 0;
  }
  EXPECT_EQ(ctl_cnt, 1u) << "only the greeting went to the server";
}

TEST(HostSlot, TheGuestsTransactionReachesTheOtherReplicaAndTheServerButNotItself) {
  SiblingRig s;
  std::int64_t ref = 0;
  s.rig.call([&] { ref = s.root()._count.get_ref(); });
  Bytes tx;
  MachineCode::build_int64_set(tx, ref, 0, 4);
  const std::int64_t tx_id = SeedGenerator::get(USER_ID, 1);
  const std::size_t before = s.guest->count();
  // As the engine's replica sends a differential: public, to the others and
  // the network.
  ASSERT_TRUE(s.guest->send(cat({Bytes{3}, be(tx.size(), 4), tx, be(static_cast<std::uint64_t>(tx_id), 8),
                                 be(TxDesc::SESSION_SUB_ID, 4), Bytes{0, 1, 1}})));
  ASSERT_TRUE(wait_until([&] {
    std::int64_t count = 0;
    s.rig.call([&] { count = s.root()._count; });
    return count == 4;
  }));
  EXPECT_EQ(s.rig._layer.tx_ids(), std::vector<std::int64_t>{tx_id});
  // The server's acknowledgement goes to every slot, after the transaction
  // went its way: once it is on the pipe, nothing of the transaction is
  // still to come.
  ASSERT_TRUE(wait_until([&] {
    const auto got = s.guest->received();
    return !of_type(std::vector<Bytes>(got.begin() + static_cast<std::ptrdiff_t>(before), got.end()),
                    Slot::EventType_NETWORK_TX_ACK)
                .empty();
  }));
  const auto got = s.guest->received();
  const std::vector<Bytes> after(got.begin() + static_cast<std::ptrdiff_t>(before), got.end());
  EXPECT_TRUE(of_type(after, Slot::EventType_LOCAL_TX).empty());
  EXPECT_TRUE(of_type(after, Slot::EventType_NETWORK_TX).empty());
}

TEST(HostSlot, AGuestKilledDuringALifecycleCallIsTakenForGoneAndARestartedOneIsServed) {
  RuntimeDir runtime_dir;
  MasterRig rig(false);
  std::unique_ptr<Slot> host;
  rig.call([&] { host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *rig._master, 1); });
  std::unique_ptr<ChildProcess> guest;
  const auto start_guest = [&] {
    guest = std::make_unique<ChildProcess>(
        std::vector<std::string>{KIV_TEST_HELPER_VORL_GUEST, PORT_NAME_0, "alice", "1"});
    ASSERT_TRUE(guest->started());
    ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(*host->get_port()));
  };
  // The guest is frozen so that it cannot answer, then killed while the
  // host waits for its answer.
  const auto kill_during = [&](const char *op_0, const std::function<void()> &call) {
    guest->stop();
    const int waits_before = host->get_reply_wait_count();
    std::thread killer([&] {
      // Killed only once the host's message is on the pipe and it waits.
      EXPECT_TRUE(wait_until([&] { return host->get_reply_wait_count() > waits_before; }));
      guest->kill();
    });
    LogCapture cap;
    call();
    killer.join();
    EXPECT_TRUE(cap.contains("DocumentClientMasterSlot::" + std::string(op_0) + "(): The guest did not reply")) << op_0;
  };

  start_guest();
  host->init();
  host->notify_connecting();
  kill_during("notify_connected", [&] { host->notify_connected(); });

  start_guest();
  host->init();
  host->notify_connecting();
  host->notify_connected();
  kill_during("notify_disconnected", [&] { host->notify_disconnected(); });

  // Restarted, the guest is served by a fresh reader: its answer to a
  // signal comes back through the port.
  start_guest();
  host->init();
  host->notify_connecting();
  host->notify_connected();
  host->local_ctl_msg(StdCtlMsg_SIGNAL, data_of(cat({be(0, 8), be(SIGNAL_DUMP, 4), be(0, 4)})));
  kiv::task::Event event;
  ASSERT_TRUE(host->use_base_port().recv(event, 20.0));
  EXPECT_EQ(event.pop<Slot::ToHostEventType>(), Slot::ToHostEventType_NOTIFY_DOCUMENT);
  LogCapture cap;
  host->notify_disconnected();
  host->restore();
  EXPECT_FALSE(cap.contains("did not reply"));
  guest.reset();
  host.reset();
}

// --- GUEST -----------------------------------------------------------------------

// A GUEST slot on a run-loop thread and the raw host end of its pipe.
struct GuestRig {
  GuestRig() {
    kiv::vorl::test::declare_test_schema();
    host_port = std::make_unique<kiv::task::IpcPortBiDir>(PORT_NAME_0, true);
    thread.call([&] { guest = Slot::create_guest(PORT_NAME_0, "alice", 1); });
    host_port->wait_hand_shake();
  }
  ~GuestRig() {
    thread.call([&] { guest.reset(); });
  }
  bool send(const Bytes &msg) { return host_port->send(msg.data(), msg.size()); }
  // The next message from the guest, empty after the deadline.
  Bytes recv() {
    for (int i = 0; i < 200; ++i) {
      kiv::task::IpcData data;
      if (host_port->recv(data, 0.1) == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
        return Bytes(data.data(), data.data() + data.size());
      }
    }
    return {};
  }

  RuntimeDir runtime_dir;
  kiv::task::test::LoopThread<> thread;
  std::unique_ptr<kiv::task::IpcPortBiDir> host_port;
  std::unique_ptr<Slot> guest;
};

TEST(GuestSlot, AnswersInitRestoreConnectedAndDisconnectedWithItsState) {
  GuestRig g;
  struct Case {
    std::uint8_t sent;
    std::uint8_t reply;
    Slot::State state;
  };
  const Case cases[] = {
      {Slot::EventType_INIT, Slot::ToHostEventType_STATE_INITED, Slot::State_INITED},
      {Slot::EventType_CONNECTED, Slot::ToHostEventType_STATE_CONNECTED, Slot::State_CONNECTED},
      {Slot::EventType_DISCONNECTED, Slot::ToHostEventType_STATE_INITED, Slot::State_INITED},
      {Slot::EventType_RESTORE, Slot::ToHostEventType_STATE_CTORED, Slot::State_CTORED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(int{c.sent});
    ASSERT_TRUE(g.send(Bytes{c.sent}));
    EXPECT_EQ(g.recv(), Bytes{c.reply});
    // The state follows the reply within the same step on the slot's loop.
    Slot::State state = Slot::State_CTORED;
    g.thread.call([&] { state = g.guest->get_state(); });
    EXPECT_EQ(state, c.state);
  }
  bool gone_flag = false;
  g.thread.call([&] { gone_flag = g.guest->get_document_ptr() == nullptr; });
  EXPECT_TRUE(gone_flag);
}

TEST(GuestSlot, SendsBeforeConnectedAreRefusedAndOnlyTheStateReplyReachesTheHost) {
  GuestRig g;
  ASSERT_TRUE(g.send(Bytes{Slot::EventType_INIT}));
  ASSERT_EQ(g.recv(), Bytes{1});
  TxDesc desc;
  desc.begin_public(SeedGenerator::get(USER_ID, 1));
  g.thread.call([&] {
    EXPECT_FALSE(g.guest->send(data_of(Bytes{1, 2, 3}), desc, MsgRouting::siblings_and_server()));
    EXPECT_TRUE(g.guest->send_ctl_msg(StdCtlMsg_SIGNAL, data_of(Bytes{1}), MsgRouting::siblings()));
  });
  ASSERT_TRUE(g.send(Bytes{Slot::EventType_CONNECTED}));
  EXPECT_EQ(g.recv(), Bytes{2}) << "nothing was sent before the reply";
  // Connected, the same send goes out in its pipe form.
  bool sent_flag = false;
  g.thread.call([&] { sent_flag = g.guest->send(data_of(Bytes{1, 2, 3}), desc, MsgRouting::siblings_and_server()); });
  EXPECT_TRUE(sent_flag);
  EXPECT_EQ(g.recv(), cat({Bytes{Slot::ToHostEventType_SEND}, be(3, 4), Bytes{1, 2, 3},
                           be(static_cast<std::uint64_t>(desc.get_tx_id()), 8), be(0, 4), Bytes{0, 1, 1}}));
}

TEST(GuestSlot, TruncatedHostMessagesAreDroppedWithALogAndChangeNothing) {
  GuestRig g;
  ASSERT_TRUE(g.send(Bytes{Slot::EventType_INIT}));
  ASSERT_EQ(g.recv(), Bytes{1});
  ASSERT_TRUE(g.send(Bytes{Slot::EventType_CONNECTED}));
  ASSERT_EQ(g.recv(), Bytes{2});
  struct Case {
    const char *name_0;
    Bytes msg;
  };
  const Case cases[] = {
      {"local tx without data length", cat({Bytes{5}, be(7, 8), be(1, 4)})},
      {"local tx with a short descriptor", cat({Bytes{5}, be(7, 8), Bytes{0, 1}})},
      {"local tx with a lying length", cat({Bytes{5}, be(7, 8), be(1, 4), be(9, 4), Bytes{1}})},
      {"network tx without revision", cat({Bytes{6}, be(7, 8), Bytes{0, 0}})},
      {"network tx with a lying length", cat({Bytes{6}, be(7, 8), be(1, 8), be(0xFFFFFFFF, 4)})},
      {"acknowledgement without revision", cat({Bytes{7}, be(7, 8)})},
      {"refusal with half an id", Bytes{8, 0, 0, 0, 7}},
      {"network control without length", cat({Bytes{9}, be(1, 4)})},
      {"local control with a lying length", cat({Bytes{10}, be(5, 4), be(3, 4), Bytes{1}})},
      {"document with a lying length", cat({Bytes{11}, be(64, 4), Bytes{'%'}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name_0);
    LogCapture cap;
    ASSERT_TRUE(g.send(c.msg));
    EXPECT_TRUE(wait_until([&] { return cap.contains("is truncated; dropped"); }));
  }
  // The replica learnt nothing from them; whole messages still work.
  ASSERT_TRUE(g.send(cat({Bytes{9}, be(StdCtlMsg_SET_USER_ID, 4),
                          be(4 + 5 + 4, 4), be(5, 4), Bytes{'a', 'l', 'i', 'c', 'e'}, be(USER_ID, 4)})));
  EXPECT_TRUE(wait_until([&] {
    bool known_flag = false;
    g.thread.call([&] { known_flag = g.guest->get_document_ptr()->get_transactions_manager() != nullptr; });
    return known_flag;
  }));
  bool ready_flag = true;
  g.thread.call([&] { ready_flag = g.guest->get_document_ptr()->is_ready(); });
  EXPECT_FALSE(ready_flag);
}

TEST(GuestSlot, EveryCutAndEveryLyingCountOfAHostMessageIsDroppedWithALog) {
  GuestRig g;
  ASSERT_TRUE(g.send(Bytes{Slot::EventType_INIT}));
  ASSERT_EQ(g.recv(), Bytes{1});
  ASSERT_TRUE(g.send(Bytes{Slot::EventType_CONNECTED}));
  ASSERT_EQ(g.recv(), Bytes{2});
  const Bytes bob = cat({be(3, 4), Bytes{'b', 'o', 'b'}, be(7, 4)});
  const Bytes signal = cat({be(0, 8), be(5, 4), be(1, 4), Bytes{1}});
  const std::pair<Bytes, std::vector<std::size_t>> wholes[] = {
      {cat({Bytes{5}, be(7, 8), be(1, 4), be(2, 4), Bytes{1, 2}}), {13}},
      {cat({Bytes{6}, be(7, 8), be(1, 8), be(2, 4), Bytes{1, 2}}), {17}},
      {cat({Bytes{7}, be(7, 8), be(1, 8)}), {}},
      {cat({Bytes{8}, be(7, 8)}), {}},
      {cat({Bytes{9}, be(StdCtlMsg_SET_USER_ID, 4), be(bob.size(), 4), bob}), {5}},
      {cat({Bytes{10}, be(StdCtlMsg_SIGNAL, 4), be(signal.size(), 4), signal}), {5}},
      {cat({Bytes{11}, be(3, 4), Bytes{'a', 'b', 'c'}}), {1}},
  };
  std::vector<std::pair<std::string, Bytes>> bad;
  for (const auto &[whole, count_pos] : wholes) {
    for (auto &entry : cuts_and_lies(whole, count_pos)) {
      bad.push_back(std::move(entry));
    }
  }
  // The lifecycle messages are one byte each; restoring would take the
  // replica away.
  for (std::uint8_t type = Slot::EventType_INIT; type <= Slot::EventType_DISCONNECTED; ++type) {
    bad.emplace_back("lifecycle " + std::to_string(type) + " with a byte past its end", Bytes{type, 0});
  }
  LogCapture cap;
  for (const auto &[what, msg] : bad) {
    ASSERT_TRUE(g.send(msg)) << what;
  }
  EXPECT_TRUE(wait_until([&] { return nbr_dropped(cap) >= bad.size(); }));
  // Types it does not know are ignored without a word.
  for (const Bytes &msg : {Bytes{12}, Bytes{13, 1}, Bytes{99, 1, 2}}) {
    ASSERT_TRUE(g.send(msg));
  }
  // A whole message behind them is served; none of the broken ones was.
  ASSERT_TRUE(g.send(cat({Bytes{9}, be(StdCtlMsg_SET_USER_ID, 4), be(4 + 5 + 4, 4), be(5, 4),
                          Bytes{'a', 'l', 'i', 'c', 'e'}, be(USER_ID, 4)})));
  EXPECT_TRUE(wait_until([&] {
    bool known_flag = false;
    g.thread.call([&] { known_flag = g.guest->get_document_ptr()->get_transactions_manager() != nullptr; });
    return known_flag;
  }));
  EXPECT_EQ(nbr_dropped(cap), bad.size());
  g.thread.call([&] {
    DocumentClient &doc = *g.guest->get_document_ptr();
    EXPECT_EQ(doc.use_user_manager().get_user_name_id_map().size(), 1u);
    EXPECT_FALSE(doc.use_user_manager().has_user("bob"));
    EXPECT_FALSE(doc.is_ready());
    EXPECT_EQ(doc.get_root(), nullptr);
    EXPECT_EQ(g.guest->get_state(), Slot::State_CONNECTED);
  });
}

// --- HOST and GUEST across processes ------------------------------------------------

// Client master A with the GUI replica in a NORMAL slot and the guest
// program behind a HOST slot.
struct MirrorRig {
  MirrorRig() {
    rig.call([&] {
      gui = Slot::create(*rig._master, 0);
      host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *rig._master, 1);
    });
    start_guest();
    rig.call([&] {
      ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(*host->get_port()));
      rig._master->add(*gui);
      rig._master->add(*host);
      rig._master->notify_slots_added();
      rig._master->init();
      rig._master->connect();
    });
  }
  ~MirrorRig() {
    rig.call([&] {
      rig._master->disconnect();
      rig._master->restore();
      rig._master->remove(*host);
      rig._master->remove(*gui);
      host.reset();
      gui.reset();
    });
    guest.reset();
  }
  void start_guest() {
    guest = std::make_unique<ChildProcess>(
        std::vector<std::string>{KIV_TEST_HELPER_VORL_GUEST, PORT_NAME_0, "alice", "1"});
    ASSERT_TRUE(guest->started());
  }
  DocumentClient &doc() { return *gui->get_document_ptr(); }
  TestRoot &root() { return *dynamic_cast<TestRoot *>(doc().get_root()); }
  bool gui_ready() {
    bool ready_flag = false;
    rig.call([&] { ready_flag = doc().is_ready() && doc().get_root() != nullptr; });
    return ready_flag;
  }
  void edit(std::int64_t count) {
    rig.call([&] {
      ASSERT_EQ(doc().start_session(), 0);
      root()._count = count;
      doc().notify_post_user_inputs_tasks();
      root()._point._x = static_cast<double>(count) / 4;
      Args args;
      args.push(static_cast<double>(count)).push(count);
      root()._elem_coll.insert(args);
      if (count % 3 == 0) {
        root()._elem_coll.erase(root()._elem_coll.begin());
      }
      doc().notify_post_user_inputs_tasks();
      doc().commit_session();
      doc().notify_post_user_inputs_tasks();
    });
  }
  void signal_guest(std::uint32_t type, const Bytes &payload) {
    rig.call([&] { doc().send_signal(type, kiv::mem::SharedPtr<Bytes>(new Bytes(payload))); });
  }
  // The guest's document head, asked for by a signal; empty when none came.
  std::string guest_document() {
    signal_guest(SIGNAL_DUMP, {});
    kiv::task::Event event;
    if (!host->use_base_port().recv(event, 20.0)) {
      return {};
    }
    EXPECT_EQ(event.pop<Slot::ToHostEventType>(), Slot::ToHostEventType_NOTIFY_DOCUMENT);
    return event.pop<std::string>();
  }
  std::string gui_document() {
    std::string doc_text;
    rig.call([&] {
      const auto doc_sptr = gui->write_document_head();
      doc_text.assign(doc_sptr->begin(), doc_sptr->end());
    });
    return doc_text;
  }
  bool all_acknowledged() {
    bool done_flag = false;
    rig.call([&] { done_flag = !doc().get_transactions_manager()->has_latent_transactions(); });
    return done_flag;
  }

  RuntimeDir runtime_dir;
  MasterRig rig;
  std::unique_ptr<Slot> gui;
  std::unique_ptr<Slot> host;
  std::unique_ptr<ChildProcess> guest;
};

TEST(MirrorSlots, TheGuestFollowsEveryEditAndResyncsAfterARestart) {
  MirrorRig m;
  ASSERT_TRUE(wait_until([&] { return m.gui_ready(); }));
  for (int i = 1; i <= 5; ++i) {
    m.edit(i);
  }
  const std::string first = records_of(m.guest_document());
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, records_of(m.gui_document()));
  EXPECT_NE(first.find("_count /Type /Int64 /Value 5"), std::string::npos);

  // The guest's own edit reaches the GUI replica and the server, once.
  const std::size_t server_txs = m.rig._layer.tx_ids().size();
  m.signal_guest(SIGNAL_EDIT, be(42, 8));
  ASSERT_TRUE(wait_until([&] {
    double gain = 0;
    m.rig.call([&] { gain = m.root()._gain; });
    return gain == 42.0;
  }));
  ASSERT_TRUE(wait_until([&] { return m.rig._layer.tx_ids().size() == server_txs + 1; }));
  const std::int64_t guest_tx_id = m.rig._layer.tx_ids().back();
  EXPECT_EQ((guest_tx_id >> 48) & 7, 1) << "the guest's thread number is in its transaction id";
  ASSERT_TRUE(wait_until([&] { return m.all_acknowledged(); }));
  EXPECT_EQ(records_of(m.guest_document()), records_of(m.gui_document()));

  // The engine dies; editing goes on without it.
  m.guest->kill();
  for (int i = 6; i <= 8; ++i) {
    m.edit(i);
  }
  ASSERT_TRUE(wait_until([&] { return m.all_acknowledged(); }));

  // Restarted, it is brought back to the current document.
  m.start_guest();
  m.rig.call([&] {
    Slot &host = *m.host;
    ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(*host.get_port()));
    host.init();
    host.notify_connecting();
    host.notify_connected();
    host.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, kiv::vorl::test::user_id_msg("alice", USER_ID));
    const auto doc_sptr = m.gui->write_document();
    host.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(doc_sptr->begin(), doc_sptr->end())));
  });
  const std::string resynced = records_of(m.guest_document());
  ASSERT_FALSE(resynced.empty());
  EXPECT_EQ(resynced, records_of(m.gui_document()));
  EXPECT_NE(resynced, first);

  // And follows again.
  m.edit(9);
  EXPECT_EQ(records_of(m.guest_document()), records_of(m.gui_document()));
}

} // namespace
