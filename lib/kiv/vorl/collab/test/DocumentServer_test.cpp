#include "kiv/vorl/collab/DocumentServer.h"

#include "test_support/LogCapture.h"
#include "test_support/TempDir.h"
#include "TestSchema.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/file/DataStreamInput.h"
#include "kiv/vorl/file/DataStreamOutput.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/tx/TxIdGenerator.h"
#include "kiv/vorl/tx/ValidationReportWriter.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace kiv::vorl::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every message the server sends, in order.
class RecordingComLayer : public ComLayerServer {
public:
  struct Sent {
    std::string _client;
    Bytes _bytes;
  };

  std::vector<Sent> _sent;
  ComLayerServerListener *_listener_ptr = nullptr;
  int _flush_cnt = 0;

  // The messages one client got, oldest first.
  std::vector<Bytes> to(const std::string &client) const {
    std::vector<Bytes> msgs;
    for (const Sent &sent : _sent) {
      if (sent._client == client) {
        msgs.push_back(sent._bytes);
      }
    }
    return msgs;
  }
  void clear() { _sent.clear(); }

protected:
  void do_bind(ComLayerServerListener &listener) override { _listener_ptr = &listener; }
  void do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) override {
    _sent.push_back(Sent{client, Bytes(data, data + size)});
  }
  void do_broadcast(const std::uint8_t *, std::uint32_t) override {
    throw std::runtime_error("the server broadcasts through send");
  }
  void do_broadcast(const std::string &, const std::uint8_t *, std::uint32_t) override {
    throw std::runtime_error("the server broadcasts through send");
  }
  void do_notify_document_need_flush() override { ++_flush_cnt; }
};

void put_string(Bytes &bytes, const std::string &s) {
  append_be(bytes, s.size(), 4);
  bytes.insert(bytes.end(), s.begin(), s.end());
}

Bytes ctl_msg(std::uint32_t type, const Bytes &payload) {
  return com_layer_msg::encode(com_layer_msg::CsCtl{type, payload});
}

Bytes hello_msg(const std::string &name, std::int64_t rev_id) {
  Bytes payload;
  put_string(payload, name);
  append_be(payload, static_cast<std::uint64_t>(rev_id), 8);
  return ctl_msg(StdCtlMsg_HELLO, payload);
}

Bytes tx_msg(std::int64_t tx_id, const Bytes &tx) { return com_layer_msg::encode(com_layer_msg::CsTx{tx_id, tx}); }

Bytes signal_msg(std::int64_t ref, std::uint32_t type, const Bytes &data) {
  Bytes payload;
  append_be(payload, static_cast<std::uint64_t>(ref), 8);
  append_be(payload, type, 4);
  append_be(payload, data.size(), 4);
  payload.insert(payload.end(), data.begin(), data.end());
  return ctl_msg(StdCtlMsg_SIGNAL, payload);
}

// An SC_CTL message as the server must send it.
Bytes sc_ctl(std::uint32_t type, const Bytes &payload) {
  return com_layer_msg::encode(com_layer_msg::ScCtl{type, payload});
}

Bytes set_user_id(const std::string &name, std::uint32_t user_id) {
  Bytes payload;
  put_string(payload, name);
  append_be(payload, user_id, 4);
  return sc_ctl(StdCtlMsg_SET_USER_ID, payload);
}

const Bytes DOC_OK{0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00};

bool is_set_doc(const Bytes &msg) {
  if (msg.empty() || msg[0] != ComLayerMsgType_SC_CTL) {
    return false;
  }
  kiv::util::BinaryStreamInput in(msg.data() + 1, static_cast<std::uint32_t>(msg.size() - 1));
  com_layer_msg::ScCtl ctl;
  return com_layer_msg::decode(in, ctl) && ctl._ctl_type == StdCtlMsg_SET_DOC && !ctl._payload.empty();
}

Bytes payload_of(const Bytes &msg) { return Bytes(msg.begin() + com_layer_msg::ScCtl::HEAD_SIZE, msg.end()); }

Bytes ack(std::int64_t tx_id, std::int64_t rev_id) {
  return com_layer_msg::encode(com_layer_msg::ScTxAck{tx_id, rev_id});
}

Bytes ext(std::int64_t tx_id, std::int64_t rev_id, const Bytes &tx) {
  return com_layer_msg::encode(com_layer_msg::ScTxExt{tx_id, rev_id, tx});
}

Bytes deny(std::int64_t tx_id, const Bytes &report) {
  return com_layer_msg::encode(com_layer_msg::ScTxDeny{tx_id, report});
}

// A server on the test schema with its recording transport.
class ServerTest : public ::testing::Test {
protected:

  int receive(const std::string &client, const Bytes &msg) {
    kiv::util::BinaryStreamInput in(msg.data(), static_cast<std::uint32_t>(msg.size()));
    return _server.receive(client, in);
  }
  // Greets and forgets what the greeting sent.
  void greet(const std::string &client, const std::string &name) {
    ASSERT_EQ(receive(client, hello_msg(name, 0)), 0);
    _com.clear();
  }
  TestRoot &root() { return *dynamic_cast<TestRoot *>(_server.get_root()); }

  // The server's root class must be declared before the server is made.
  bool _declared_flag = (declare_test_schema(), true);
  RecordingComLayer _com;
  DocumentServer _server{_com};
};

// A replica of the server's fresh document that records transactions of
// user_id, with the ids that user's program would give them.
class Replica {
public:
  explicit Replica(int user_id) : _doc(user_id, 0), _gen(user_id, 0) {}
  TestRoot &root() { return _doc.use_root(); }
  // The transaction recorded since the last one, with a fresh id.
  std::pair<std::int64_t, Bytes> tx() { return {_gen.get(), _doc.commit()}; }

private:
  TestDocument _doc;
  TxIdGenerator _gen;
};

TEST_F(ServerTest, AFreshServerHoldsTheSchemaRootAtRevisionOne) {
  ASSERT_NE(_server.get_root(), nullptr);
  EXPECT_NE(dynamic_cast<TestRoot *>(_server.get_root()), nullptr);
  EXPECT_EQ(_server.get_rev_id(), 1);
  EXPECT_TRUE(_server.is_server());
  EXPECT_EQ(_com._listener_ptr, &_server);
}

// --- Greeting ------------------------------------------------------------------

TEST_F(ServerTest, AHelloGetsTheDocumentUnlessItsRevisionIsTheCurrentOne) {
  struct Case {
    std::int64_t _rev_id;
    bool _doc_flag;
  };
  const Case cases[] = {{0, true}, {1, false}, {7, true}, {-1, true}};
  int n = 0;
  for (const Case &c : cases) {
    // Appending, not "c" + ...: GCC 12 warns falsely about that insert.
    std::string client = "c";
    client += std::to_string(n);
    std::string name = "user";
    name += std::to_string(n++);
    ASSERT_EQ(receive(client, hello_msg(name, c._rev_id)), 0);
    const std::vector<Bytes> msgs = _com.to(client);
    ASSERT_FALSE(msgs.empty());
    if (c._doc_flag) {
      ASSERT_TRUE(is_set_doc(msgs.back())) << c._rev_id;
      const Bytes doc = payload_of(msgs.back());
      EXPECT_EQ(std::string(doc.begin(), doc.begin() + 4), "zlib");
    } else {
      EXPECT_EQ(msgs.back(), DOC_OK);
    }
  }
}

TEST_F(ServerTest, UserIdsCountFromOneAndAReturningNameKeepsItsId) {
  ASSERT_EQ(receive("c1", hello_msg("ann", 1)), 0);
  EXPECT_EQ(_com.to("c1"), (std::vector<Bytes>{set_user_id("ann", 1), DOC_OK}));
  ASSERT_EQ(receive("c2", hello_msg("bob", 1)), 0);
  EXPECT_EQ(_com.to("c2").front(), set_user_id("bob", 2));
  _server.notify_disconnected("c1");
  _com.clear();
  ASSERT_EQ(receive("c3", hello_msg("ann", 1)), 0);
  EXPECT_EQ(_com.to("c3").front(), set_user_id("ann", 1));
}

TEST_F(ServerTest, TheThirdUserHearsEveryIdAndTheOthersHearItsId) {
  greet("c1", "ann");
  ASSERT_EQ(receive("c2", hello_msg("bob", 1)), 0);
  EXPECT_EQ(_com.to("c1"), (std::vector<Bytes>{set_user_id("bob", 2)}));
  _com.clear();
  ASSERT_EQ(receive("c3", hello_msg("cid", 1)), 0);
  EXPECT_EQ(_com.to("c3"),
            (std::vector<Bytes>{set_user_id("cid", 3), set_user_id("ann", 1), set_user_id("bob", 2), DOC_OK}));
  EXPECT_EQ(_com.to("c1"), (std::vector<Bytes>{set_user_id("cid", 3)}));
  EXPECT_EQ(_com.to("c2"), (std::vector<Bytes>{set_user_id("cid", 3)}));
}

TEST_F(ServerTest, AHelloWithAnUnfitNameIsRefusedAndChangesNothing) {
  greet("c1", "ann");
  const std::string names[] = {"", std::string(61, 'x'), "a b", "a\tb", "a\nb", "a\rb", " ann"};
  for (const std::string &name : names) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive("c9", hello_msg(name, 0)), -1) << name;
    EXPECT_TRUE(cap.contains("Hello from \"c9\"")) << name;
    EXPECT_TRUE(_com._sent.empty()) << name;
    EXPECT_FALSE(_server.use_user_manager().has_user(name)) << name;
  }
  // The longest name that fits is taken.
  EXPECT_EQ(receive("c9", hello_msg(std::string(60, 'y'), 0)), 0);
  EXPECT_EQ(_com.to("c9").front(), set_user_id(std::string(60, 'y'), 2));
}

TEST_F(ServerTest, ANameHeldByALiveClientIsRefusedUntilItsLinkCloses) {
  greet("c1", "ann");
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive("c2", hello_msg("ann", 0)), -1);
    EXPECT_TRUE(cap.contains("whom \"c1\" is connected as"));
  }
  // A greeted connection cannot change its name either.
  EXPECT_EQ(receive("c1", hello_msg("bob", 0)), -1);
  EXPECT_TRUE(_com._sent.empty());
  _server.notify_disconnected("c1");
  EXPECT_EQ(receive("c2", hello_msg("ann", 1)), 0);
  EXPECT_EQ(_com.to("c2"), (std::vector<Bytes>{set_user_id("ann", 1), DOC_OK}));
  // The old link's messages are now refused.
  EXPECT_EQ(receive("c1", signal_msg(1, 1, {})), -1);
}

TEST_F(ServerTest, AHelloIsRefusedWhenNoEditorIdIsLeft) {
  _server.use_user_manager().set_user_id("last", SeedGenerator::EDITOR_USER_ID_MAX);
  kiv::test::LogCapture cap;
  EXPECT_EQ(receive("c1", hello_msg("ann", 0)), -1);
  EXPECT_TRUE(_com._sent.empty());
  EXPECT_FALSE(_server.use_user_manager().has_user("ann"));
}

// --- Transactions ----------------------------------------------------------------

TEST_F(ServerTest, AnApprovedTransactionIsAcknowledgedAndRelayedToTheOthers) {
  greet("c1", "ann");
  greet("c2", "bob");
  greet("c3", "cid");
  Replica ann(1);
  ann.root()._count = 5;
  ann.root()._gain = 0.5;
  const auto [tx_id, tx] = ann.tx();
  EXPECT_EQ(receive("c1", tx_msg(tx_id, tx)), 0);
  EXPECT_EQ(_com.to("c1"), (std::vector<Bytes>{ack(tx_id, 2)}));
  EXPECT_EQ(_com.to("c1").front().size(), 17u);
  EXPECT_EQ(_com.to("c2"), (std::vector<Bytes>{ext(tx_id, 2, tx)}));
  EXPECT_EQ(_com.to("c3"), (std::vector<Bytes>{ext(tx_id, 2, tx)}));
  EXPECT_EQ(_com._flush_cnt, 1);
  EXPECT_EQ(_server.get_rev_id(), 2);
  EXPECT_EQ(root()._count, 5);
  EXPECT_EQ(root()._gain, 0.5);
  // The server's copy is synchronized again after the change.
  EXPECT_FALSE(root().is_invalid());
}

TEST_F(ServerTest, ASpectatorsTransactionIsAcknowledgedButNotRelayed) {
  greet("c1", "ann");
  _server.use_user_manager().set_user_id("watcher", SeedGenerator::SPECTATOR_USER_ID);
  ASSERT_EQ(receive("c2", hello_msg("watcher", 1)), 0);
  EXPECT_EQ(_com.to("c2").front(), set_user_id("watcher", SeedGenerator::SPECTATOR_USER_ID));
  _com.clear();
  Replica watcher(SeedGenerator::SPECTATOR_USER_ID);
  watcher.root()._count = 3;
  const auto [tx_id, tx] = watcher.tx();
  EXPECT_EQ(receive("c2", tx_msg(tx_id, tx)), 0);
  EXPECT_EQ(_com.to("c2"), (std::vector<Bytes>{ack(tx_id, 2)}));
  EXPECT_TRUE(_com.to("c1").empty());
  EXPECT_EQ(root()._count, 3);
}

TEST_F(ServerTest, AClashingTransactionIsDeniedWithItsReportAndChangesNothing) {
  greet("c1", "ann");
  greet("c2", "bob");
  Replica ann(1);
  Replica bob(2);
  ann.root()._count = 5;
  const auto [ann_id, ann_tx] = ann.tx();
  ASSERT_EQ(receive("c1", tx_msg(ann_id, ann_tx)), 0);
  _com.clear();
  // Bob still believes the count is 0.
  bob.root()._count = 7;
  bob.root()._flag = true;
  const auto [bob_id, bob_tx] = bob.tx();
  EXPECT_EQ(receive("c2", tx_msg(bob_id, bob_tx)), 0);
  const std::vector<Bytes> msgs = _com.to("c2");
  ASSERT_EQ(msgs.size(), 1u);
  constexpr std::uint32_t head_size = com_layer_msg::ScTxDeny::HEAD_SIZE;
  ASSERT_GT(msgs[0].size(), head_size);
  // Type and transaction id; the count follows them.
  constexpr std::uint32_t id_end = head_size - com_layer_msg::COUNT_SIZE;
  const Bytes head = deny(bob_id, {});
  EXPECT_EQ(Bytes(msgs[0].begin(), msgs[0].begin() + id_end), Bytes(head.begin(), head.begin() + id_end));
  const std::string report(msgs[0].begin() + head_size, msgs[0].end());
  EXPECT_NE(report.find("Execution Error"), std::string::npos) << report;
  EXPECT_TRUE(_com.to("c1").empty());
  EXPECT_EQ(_com._flush_cnt, 1);
  EXPECT_EQ(_server.get_rev_id(), 2);
  EXPECT_EQ(root()._count, 5);
  EXPECT_FALSE(root()._flag);
}

TEST_F(ServerTest, AnEmptyTransactionIsDeniedAsMalformed) {
  greet("c1", "ann");
  TxIdGenerator gen(1, 0);
  const std::int64_t tx_id = gen.get();
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive("c1", tx_msg(tx_id, {})), -1);
    EXPECT_TRUE(cap.contains("is malformed or inconsistent"));
  }
  const std::vector<Bytes> msgs = _com.to("c1");
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0][0], ComLayerMsgType_SC_TX_DENY);
  const std::string report(msgs[0].begin() + 13, msgs[0].end());
  EXPECT_NE(report.find("Compile Error"), std::string::npos) << report;
  EXPECT_EQ(_server.get_rev_id(), 1);
}

// Refuses any count above 100.
class CountLimit : public DocumentValidatorMaster {
public:
  int _call_cnt = 0;
  int _user_id = -1;

protected:
  void do_request_validate(ValidationReportWriter &report, int user_id, Object &root) override {
    ++_call_cnt;
    _user_id = user_id;
    if (dynamic_cast<TestRoot &>(root)._count > 100) {
      report.print_logical_error("count above 100");
    }
  }
};

TEST_F(ServerTest, AValidatorRefusalIsUndoneAndDeniedWithTheReport) {
  CountLimit limit;
  _server.bind(limit);
  greet("c1", "ann");
  greet("c2", "bob");
  Replica bob(2);
  bob.root()._count = 50;
  const auto [ok_id, ok_tx] = bob.tx();
  ASSERT_EQ(receive("c2", tx_msg(ok_id, ok_tx)), 0);
  EXPECT_EQ(limit._user_id, 2);
  _com.clear();

  bob.root()._count = 500;
  Args args;
  args.push(1.5).push(std::int64_t{4});
  bob.root()._elem_coll.insert(args);
  const auto [bad_id, bad_tx] = bob.tx();
  EXPECT_EQ(receive("c2", tx_msg(bad_id, bad_tx)), 0);
  const std::vector<Bytes> msgs = _com.to("c2");
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0][0], ComLayerMsgType_SC_TX_DENY);
  const std::string report(msgs[0].begin() + 13, msgs[0].end());
  EXPECT_NE(report.find("count above 100"), std::string::npos) << report;
  EXPECT_TRUE(_com.to("c1").empty());
  EXPECT_EQ(limit._call_cnt, 2);
  EXPECT_EQ(_server.get_rev_id(), 2);
  EXPECT_EQ(root()._count, 50);
  EXPECT_TRUE(root()._elem_coll.empty());
  EXPECT_FALSE(root().is_invalid());
}

// Refuses every transaction after changing the count behind its back, so
// that the refused transaction cannot be undone.
class MeddlingValidator : public DocumentValidatorMaster {
protected:
  void do_request_validate(ValidationReportWriter &report, int, Object &root) override {
    dynamic_cast<TestRoot &>(root)._count.set(99);
    report.print_logical_error("meddled");
  }
};

TEST_F(ServerTest, AValidatorRefusalThatCannotBeUndoneIsAnInternalFailure) {
  MeddlingValidator meddler;
  _server.bind(meddler);
  greet("c1", "ann");
  Replica ann(1);
  ann.root()._count = 5;
  const auto [tx_id, tx] = ann.tx();
  kiv::test::LogCapture cap;
  EXPECT_EQ(receive("c1", tx_msg(tx_id, tx)), -2);
  EXPECT_TRUE(cap.contains("could not be undone"));
  const std::vector<Bytes> msgs = _com.to("c1");
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0][0], ComLayerMsgType_SC_TX_DENY);
  EXPECT_EQ(_server.get_rev_id(), 1);
}

TEST_F(ServerTest, ATransactionWhoseIdNamesAnotherUserIsDenied) {
  greet("c1", "ann");
  greet("c2", "bob");
  Replica bob(2);
  bob.root()._count = 9;
  const auto [bob_id, tx] = bob.tx();
  (void)bob_id;
  TxIdGenerator ann_gen(1, 0);
  const std::int64_t ids[] = {ann_gen.get(), -ann_gen.get(), 0, SeedGenerator::get(0, 0)};
  for (const std::int64_t forged_id : ids) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive("c2", tx_msg(forged_id, tx)), -1) << forged_id;
    EXPECT_TRUE(cap.contains("names user")) << forged_id;
    // Refused unread: the denial carries an empty report.
    EXPECT_EQ(_com.to("c2"), (std::vector<Bytes>{deny(forged_id, {})})) << forged_id;
    EXPECT_EQ(_com.to("c2")[0].size(), 13u);
    EXPECT_TRUE(_com.to("c1").empty());
    EXPECT_EQ(root()._count, 0);
    EXPECT_EQ(_server.get_rev_id(), 1);
    _com.clear();
  }
}

TEST_F(ServerTest, NothingBeforeAHelloIsServed) {
  Replica ann(1);
  ann.root()._count = 5;
  const auto [tx_id, tx] = ann.tx();
  const Bytes msgs[] = {tx_msg(tx_id, tx), signal_msg(1, 2, {1, 2})};
  for (const Bytes &msg : msgs) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive("c1", msg), -1);
    EXPECT_TRUE(cap.contains("before its hello"));
  }
  EXPECT_TRUE(_com._sent.empty());
  EXPECT_EQ(root()._count, 0);
  EXPECT_EQ(_server.get_rev_id(), 1);
}

// --- Bad input -------------------------------------------------------------------

TEST_F(ServerTest, EveryTruncationAndLyingLengthIsRefusedWithALogAndChangesNothing) {
  greet("c1", "ann");
  greet("c2", "bob");
  Replica ann(1);
  ann.root()._count = 5;
  const auto [tx_id, tx] = ann.tx();
  const Bytes whole[] = {tx_msg(tx_id, tx), hello_msg("ann", 1), signal_msg(1, 2, {7, 8, 9})};
  std::vector<Bytes> bad;
  for (const Bytes &msg : whole) {
    for (std::size_t n = 0; n < msg.size(); ++n) {
      bad.emplace_back(msg.begin(), msg.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }
  // Lying outer lengths (transaction or control payload) and inner ones.
  const auto patched = [](Bytes msg, std::size_t pos, std::uint32_t val) {
    for (int i = 0; i < 4; ++i) {
      msg[pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(val >> (24 - 8 * i));
    }
    return msg;
  };
  // Where the outer counts stand, and where the control payload begins.
  constexpr std::size_t tx_count_pos = com_layer_msg::CsTx::HEAD_SIZE - com_layer_msg::COUNT_SIZE;
  constexpr std::size_t ctl_count_pos = com_layer_msg::CsCtl::HEAD_SIZE - com_layer_msg::COUNT_SIZE;
  constexpr std::size_t ctl_head = com_layer_msg::CsCtl::HEAD_SIZE;
  const Bytes &tx_whole = whole[0];
  const Bytes &hello_whole = whole[1];
  const Bytes &signal_whole = whole[2];
  for (const std::uint32_t delta : {1u, 0xFFFFFFFFu}) {
    bad.push_back(patched(tx_whole, tx_count_pos, static_cast<std::uint32_t>(tx.size()) + delta));
    bad.push_back(patched(hello_whole, ctl_count_pos, static_cast<std::uint32_t>(hello_whole.size() - ctl_head) + delta));
    bad.push_back(patched(signal_whole, ctl_count_pos, static_cast<std::uint32_t>(signal_whole.size() - ctl_head) + delta));
    bad.push_back(patched(hello_whole, ctl_head, 3 + delta));       // the user name's count
    bad.push_back(patched(signal_whole, ctl_head + 12, 3 + delta)); // the signal's size, past ref and type
  }
  bad.push_back(patched(tx_whole, tx_count_pos, 0xFFFFFFFFu));
  bad.push_back(patched(signal_whole, ctl_head + 12, 0xFFFFFFFFu));
  // Bytes past what the payload declares.
  for (const Bytes &msg : whole) {
    Bytes longer = msg;
    longer.push_back(0);
    bad.push_back(longer);
  }
  // Message and control types the server does not take.
  for (const std::uint8_t type : {2, 3, 4, 5, 6, 255}) {
    Bytes msg = tx_whole;
    msg[0] = type;
    bad.push_back(msg);
  }
  for (const std::uint32_t type : {1u, 2u, 3u, 4u, 6u, 7u, 0xFFFFFFFFu}) {
    bad.push_back(ctl_msg(type, {}));
  }
  // Each on a greeted link of its own: a link's error lines are bounded.
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const Bytes &msg = bad[i];
    const std::string link = "b" + std::to_string(i);
    greet(link, "u" + std::to_string(i));
    kiv::test::LogCapture cap;
    EXPECT_EQ(receive(link, msg), -1) << msg.size();
    EXPECT_FALSE(cap.lines().empty()) << msg.size();
    EXPECT_TRUE(_com._sent.empty()) << msg.size();
  }
  EXPECT_EQ(_server.get_rev_id(), 1);
  EXPECT_EQ(root()._count, 0);
  EXPECT_EQ(_com._flush_cnt, 0);
  // Still in service.
  EXPECT_EQ(receive("c1", tx_whole), 0);
  EXPECT_EQ(_com.to("c1"), (std::vector<Bytes>{ack(tx_id, 2)}));
}

// --- Signals ------------------------------------------------------------------------

class SignalLog : public DocumentSignal {
public:
  struct Call {
    std::string _client;
    Object *_object_ptr;
    std::uint32_t _type;
    Bytes _bytes;
  };
  std::vector<Call> _calls;

protected:
  void do_signal(const std::string &client, Object *object_ptr, std::uint32_t type, const std::uint8_t *data,
                 std::uint32_t size) override {
    _calls.push_back(Call{client, object_ptr, type, size == 0 ? Bytes() : Bytes(data, data + size)});
  }
};

TEST_F(ServerTest, ClientSignalsReachTheBoundReceiverWithTheirObject) {
  SignalLog log;
  greet("c1", "ann");
  EXPECT_EQ(receive("c1", signal_msg(1, 3, {1})), 0); // nobody bound: dropped quietly
  _server.bind(log);
  const std::int64_t gain_ref = root()._gain.get_ref();
  EXPECT_EQ(receive("c1", signal_msg(1, 1000, {1, 2, 3})), 0);
  EXPECT_EQ(receive("c1", signal_msg(gain_ref, 7, {})), 0);
  EXPECT_EQ(receive("c1", signal_msg(0, 8, {4})), 0);
  EXPECT_EQ(receive("c1", signal_msg(0x7777777, 9, {5})), 0);
  ASSERT_EQ(log._calls.size(), 4u);
  EXPECT_EQ(log._calls[0]._client, "c1");
  EXPECT_EQ(log._calls[0]._object_ptr, &root());
  EXPECT_EQ(log._calls[0]._type, 1000u);
  EXPECT_EQ(log._calls[0]._bytes, (Bytes{1, 2, 3}));
  EXPECT_EQ(log._calls[1]._object_ptr, &root()._gain);
  EXPECT_TRUE(log._calls[1]._bytes.empty());
  EXPECT_EQ(log._calls[2]._object_ptr, nullptr);
  EXPECT_EQ(log._calls[3]._object_ptr, nullptr);
  EXPECT_TRUE(_com._sent.empty());
}

TEST_F(ServerTest, ASignalToAClientCarriesReferenceTypeSizeAndBytes) {
  const Bytes data{0xAA, 0xBB};
  _server.send_signal_client("c1", 0x0102030405060708, 1001, data.data(), 2);
  _server.send_signal_client("c1", 1, 5, nullptr, 0);
  Bytes payload;
  append_be(payload, 0x0102030405060708, 8);
  append_be(payload, 1001, 4);
  append_be(payload, 2, 4);
  payload.insert(payload.end(), data.begin(), data.end());
  Bytes empty_payload;
  append_be(empty_payload, 1, 8);
  append_be(empty_payload, 5, 4);
  append_be(empty_payload, 0, 4);
  EXPECT_EQ(_com.to("c1"), (std::vector<Bytes>{sc_ctl(StdCtlMsg_SIGNAL, payload), sc_ctl(StdCtlMsg_SIGNAL, empty_payload)}));
  EXPECT_EQ(_com.to("c1")[0].size(), 9u + 16u + 2u);
}

// --- Changes made by the server --------------------------------------------------

TEST_F(ServerTest, AServerChangeIsPublishedToEveryClientWithItsRevision) {
  greet("c1", "ann");
  greet("c2", "bob");
  root()._count = 12;
  _server.commit_transaction();
  EXPECT_EQ(_server.get_rev_id(), 2);
  ASSERT_EQ(_com.to("c1").size(), 1u);
  EXPECT_EQ(_com.to("c1"), _com.to("c2"));
  const Bytes msg = _com.to("c1")[0];
  EXPECT_EQ(msg[0], ComLayerMsgType_SC_TX_EXT);
  kiv::util::BinaryStreamInput in(msg.data(), static_cast<std::uint32_t>(msg.size()));
  std::uint8_t type = 0;
  std::int64_t tx_id = 0;
  std::int64_t rev_id = 0;
  in.read(type);
  in.read(tx_id);
  in.read(rev_id);
  EXPECT_EQ(SeedGenerator::to_user_id(tx_id), SeedGenerator::SERVER_USER_ID);
  EXPECT_EQ(rev_id, 2);
  EXPECT_FALSE(root().is_invalid());

  // end_transaction publishes at the current revision, then counts one.
  _com.clear();
  root()._count = 13;
  _server.end_transaction();
  ASSERT_EQ(_com.to("c1").size(), 1u);
  const Bytes msg2 = _com.to("c1")[0];
  kiv::util::BinaryStreamInput in2(msg2.data(), static_cast<std::uint32_t>(msg2.size()));
  in2.read(type);
  std::int64_t tx_id2 = 0;
  in2.read(tx_id2);
  in2.read(rev_id);
  EXPECT_EQ(rev_id, 2);
  EXPECT_EQ(tx_id2, tx_id + 1);
  EXPECT_EQ(_server.get_rev_id(), 3);

  // Nothing recorded: nothing sent, no revision.
  _com.clear();
  _server.commit_transaction();
  _server.end_transaction();
  EXPECT_TRUE(_com._sent.empty());
  EXPECT_EQ(_server.get_rev_id(), 3);
}

// --- Loading and writing ----------------------------------------------------------

// The document of a server after one change of its own: revision 2, count 42.
std::vector<std::uint8_t> stored_document(bool compressed) {
  RecordingComLayer com;
  DocumentServer server(com);
  dynamic_cast<TestRoot &>(*server.get_root())._count = 42;
  server.commit_transaction();
  server.use_user_manager().set_user_id("ann", 1);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(compressed ? server.write_mem(bytes) : server.write_mem_no_comp(bytes), 0);
  return bytes;
}

TEST_F(ServerTest, AStoredDocumentIsLoadedWithItsRevisionAndUsers) {
  for (const bool compressed : {true, false}) {
    RecordingComLayer com;
    DocumentServer server(com);
    const Bytes stored = stored_document(compressed);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), compressed ? "zlib" : "%KTF");
    ASSERT_EQ(server.read_mem(stored.data(), static_cast<std::uint32_t>(stored.size())), 0);
    EXPECT_EQ(server.get_rev_id(), 2);
    EXPECT_EQ(dynamic_cast<TestRoot &>(*server.get_root())._count, 42);
    EXPECT_EQ(server.use_user_manager().get_user_id("ann"), 1);
    // A connecting client gets the bytes as loaded.
    Bytes hello_bytes = hello_msg("bob", 0);
    kiv::util::BinaryStreamInput in(hello_bytes.data(), static_cast<std::uint32_t>(hello_bytes.size()));
    ASSERT_EQ(server.receive("c1", in), 0);
    EXPECT_EQ(com.to("c1").front(), set_user_id("bob", 2));
    EXPECT_EQ(payload_of(com.to("c1").back()), stored);
  }
}

TEST_F(ServerTest, AfterAnApprovedTransactionANewClientGetsAFreshDocument) {
  const Bytes stored = stored_document(true);
  ASSERT_EQ(_server.read_mem(stored.data(), static_cast<std::uint32_t>(stored.size())), 0);
  greet("c1", "bob");
  Replica bob(2);
  // The replica must hold what the server holds.
  bob.root()._count.set(42);
  bob.root()._count = 43;
  const auto [tx_id, tx] = bob.tx();
  ASSERT_EQ(receive("c1", tx_msg(tx_id, tx)), 0);
  ASSERT_EQ(_server.get_rev_id(), 3);
  ASSERT_EQ(receive("c2", hello_msg("cid", 2)), 0);
  const Bytes doc = payload_of(_com.to("c2").back());
  EXPECT_NE(doc, stored);
  std::string fresh;
  ASSERT_EQ(_server.write_mem(fresh), 0);
  EXPECT_EQ(doc, Bytes(fresh.begin(), fresh.end()));
  // And it reads back to the server's state.
  RecordingComLayer com;
  DocumentServer copy(com);
  ASSERT_EQ(copy.read_mem(doc.data(), static_cast<std::uint32_t>(doc.size())), 0);
  EXPECT_EQ(copy.get_rev_id(), 3);
  EXPECT_EQ(dynamic_cast<TestRoot &>(*copy.get_root())._count, 43);
}

Bytes zlib_envelope(const std::string &text, std::uint32_t declared) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  Bytes z(size);
  EXPECT_EQ(compress2(z.data(), &size, reinterpret_cast<const Bytef *>(text.data()), text.size(), 9), Z_OK);
  z.resize(size);
  Bytes bytes{'z', 'l', 'i', 'b'};
  append_be(bytes, declared, 4);
  bytes.insert(bytes.end(), z.begin(), z.end());
  return bytes;
}

TEST_F(ServerTest, BadStoredDocumentsAreRefusedAndTheDocumentStays) {
  const Bytes plain = stored_document(false);
  const std::string text(plain.begin(), plain.end());
  ASSERT_EQ(_server.read_mem(plain.data(), static_cast<std::uint32_t>(plain.size())), 0);
  const auto size32 = static_cast<std::uint32_t>(text.size());
  Bytes garbage{'z', 'l', 'i', 'b', 0, 0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  Bytes truncated = zlib_envelope(text, size32);
  truncated.resize(truncated.size() / 2);
  Bytes corrupt_text = plain;
  corrupt_text.resize(plain.size() / 2);
  struct Case {
    const char *_what;
    Bytes _bytes;
    int _rc;
  };
  const Case cases[] = {
      {"empty", {}, Err_DOC_BOOTLEG},
      {"eight bytes", {'%', 'K', 'T', 'F', '-', '1', '.', '0'}, Err_DOC_BOOTLEG},
      {"shorter declared", zlib_envelope(text, size32 - 1), Err_DOC_BOOTLEG},
      {"longer declared", zlib_envelope(text, size32 + 1), Err_DOC_BOOTLEG},
      {"declared 4", zlib_envelope(text, 4), Err_DOC_BOOTLEG},
      {"declared 4 GiB", zlib_envelope(text, 0xFFFFFFFFu), Err_DOC_BOOTLEG},
      {"not deflate", garbage, Err_CODEC_DEFLATE},
      {"truncated stream", truncated, Err_CODEC_DEFLATE},
      {"no header", Bytes{'K', 'T', 'F', '%', '-', '1', '.', '0', '\n'}, Err_DOC_BAD_HEADER},
      {"wrapped no header", zlib_envelope("hello world", 11), Err_DOC_BAD_HEADER},
  };
  for (const Case &c : cases) {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_server.read_mem(c._bytes.data(), static_cast<std::uint32_t>(c._bytes.size())), c._rc) << c._what;
    EXPECT_FALSE(cap.lines().empty()) << c._what;
  }
  // A text that passes the header check but cannot be read.
  {
    kiv::test::LogCapture cap;
    EXPECT_LT(_server.read_mem(corrupt_text.data(), static_cast<std::uint32_t>(corrupt_text.size())), 0);
  }
  EXPECT_EQ(_server.get_rev_id(), 2);
  EXPECT_EQ(root()._count, 42);
  // The refused bytes never reach a client: it gets what was loaded.
  ASSERT_EQ(receive("c1", hello_msg("bob", 0)), 0);
  EXPECT_EQ(payload_of(_com.to("c1").back()), plain);
}

TEST_F(ServerTest, DiskReadAndWriteReturnTheStreamsCodes) {
  kiv::test::TempDir dir;
  root()._count = 21;
  _server.commit_transaction();
  const std::string path = dir / "doc.ktf";
  ASSERT_EQ(_server.write_disk(path.c_str()), 0);
  EXPECT_EQ(kiv::test::read_file(path).substr(0, 8), "%KTF-1.0");
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_server.write_disk((dir / "missing/doc.ktf").c_str()), Err_DS_STREAM_OPEN_ERROR);
    EXPECT_TRUE(cap.contains("Cannot open"));
  }

  RecordingComLayer com;
  DocumentServer copy(com);
  ASSERT_EQ(copy.read_disk(path.c_str()), 0);
  EXPECT_EQ(copy.get_rev_id(), 2);
  EXPECT_EQ(dynamic_cast<TestRoot &>(*copy.get_root())._count, 21);
  kiv::test::LogCapture cap;
  EXPECT_EQ(copy.read_disk((dir / "none.ktf").c_str()), Err_DS_STREAM_OPEN_ERROR);
  EXPECT_EQ(copy.get_rev_id(), 2);
}

// Converts the test format's older name to the current one.
int convert_old_version(DataStreamOutput &out, DataStreamInput &in, bool) {
  std::string text(reinterpret_cast<const char *>(in.data()), in.size());
  const std::size_t pos = text.find("kiv.test.Format.0");
  if (pos == std::string::npos) {
    return Err_DOC_BAD_VERSION;
  }
  text.replace(pos, 17, "kiv.test.Format.1");
  out.print_raw(reinterpret_cast<const std::uint8_t *>(text.data()), text.size());
  return 0;
}

int convert_throwing(DataStreamOutput &, DataStreamInput &, bool) { throw std::runtime_error("broken converter"); }

TEST_F(ServerTest, AnOlderDocumentIsConvertedAndAFailingConverterIsReported) {
  const Bytes current = stored_document(false);
  std::string text(current.begin(), current.end());
  const std::size_t pos = text.find("kiv.test.Format.1");
  ASSERT_NE(pos, std::string::npos);
  text.replace(pos, 17, "kiv.test.Format.0");
  const Bytes old(text.begin(), text.end());

  _server.bind(&convert_throwing);
  {
    kiv::test::LogCapture cap;
    EXPECT_EQ(_server.read_mem(old.data(), static_cast<std::uint32_t>(old.size())), Err_EXCEPTION);
    EXPECT_TRUE(cap.contains("convertion exception"));
  }
  // A current document needs no converter.
  EXPECT_EQ(_server.read_mem(current.data(), static_cast<std::uint32_t>(current.size())), 0);

  _server.bind(&convert_old_version);
  ASSERT_EQ(_server.read_mem(old.data(), static_cast<std::uint32_t>(old.size())), 0);
  EXPECT_EQ(root()._count, 42);
  // The converted document is written afresh for clients, not the old bytes.
  ASSERT_EQ(receive("c1", hello_msg("bob", 0)), 0);
  const Bytes doc = payload_of(_com.to("c1").back());
  EXPECT_EQ(std::string(doc.begin(), doc.begin() + 4), "zlib");
}

// Sets the count to 1 on every loaded document.
class CountReset : public DocumentTweakerMaster {
protected:
  void do_request_process(Object &root) override { dynamic_cast<TestRoot &>(root)._count = 1; }
};

TEST_F(ServerTest, ATweakersChangeToALoadedDocumentIsPublished) {
  CountReset tweaker;
  _server.bind(tweaker);
  greet("c1", "ann");
  const Bytes stored = stored_document(true);
  ASSERT_EQ(_server.read_mem(stored.data(), static_cast<std::uint32_t>(stored.size())), 0);
  EXPECT_EQ(root()._count, 1);
  EXPECT_FALSE(root().is_invalid());
  EXPECT_EQ(_server.get_rev_id(), 3);
  ASSERT_EQ(_com.to("c1").size(), 1u);
  EXPECT_EQ(_com.to("c1")[0][0], ComLayerMsgType_SC_TX_EXT);
  // Revision 3 is no longer the loaded bytes.
  ASSERT_EQ(receive("c2", hello_msg("bob", 0)), 0);
  EXPECT_NE(payload_of(_com.to("c2").back()), stored);
}

} // namespace
} // namespace kiv::vorl::test
