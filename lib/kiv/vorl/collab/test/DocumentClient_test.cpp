// The session side of the document client: input tasks become local
// transactions, sessions join them into one public transaction, and
// everything leaves through the slot with its routing.

#include "ClientTestKit.h"
#include "SlotTestKit.h"
#include "TestSchema.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/collab/DocumentObserverMaster.h"
#include "kiv/vorl/object/ObjectManager.h"

#include "kiv/vorl/object/Err.h"
#include "test_support/LogCapture.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "kiv/vorl/collab/TxSessionGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::bytes_of;
using kiv::vorl::test::data_of;
using kiv::vorl::test::FunctionObserver;
using kiv::vorl::test::RecordingSlot;
using kiv::vorl::test::TestClient;
using kiv::vorl::test::TestDocument;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::user_id_msg;
using Bytes = DataMaster::Bytes;
using kiv::test::LogCapture;

Bytes int64_set(std::int64_t ref, std::int64_t old_val, std::int64_t new_val) {
  Bytes bytes;
  MachineCode::build_int64_set(bytes, ref, old_val, new_val);
  return bytes;
}

TEST(DocumentClient, TheOwnUserIdMakesTheManagerOnce) {
  RecordingSlot slot;
  DocumentClient client(slot, "me", 0);
  EXPECT_EQ(client.get_transactions_manager(), nullptr);
  EXPECT_EQ(client.get_rev_id(), 0);

  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("someone", 4));
  EXPECT_EQ(client.get_transactions_manager(), nullptr);
  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("me", 2));
  TransactionsManager *const manager_ptr = client.get_transactions_manager();
  ASSERT_NE(manager_ptr, nullptr);
  EXPECT_EQ(manager_ptr->get_user_id(), 2);
  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg("me", 9));
  EXPECT_EQ(client.get_transactions_manager(), manager_ptr);
  EXPECT_EQ(client.get_user_id(), 2);
}

TEST(DocumentClient, NoSessionOpensBeforeTheOwnUserIdIsKnown) {
  RecordingSlot slot;
  DocumentClient client(slot, "me", 0);
  TxSessionGuard guard(client);
  kiv::test::LogCapture cap;
  EXPECT_EQ(client.start_session(), Err_VM_INTERNAL_SYSTEM_ERROR);
  EXPECT_TRUE(cap.contains("DocumentClient::start_session(): The user id of me is not known yet."));
  EXPECT_FALSE(client.is_in_transaction_session());
  EXPECT_FALSE(guard.start());
  EXPECT_FALSE(guard.is_started());
  EXPECT_TRUE(slot._txs.empty());
}

TEST(DocumentClient, ASecondStartCollidesAndTheCommitSendsOnePublicTransaction) {
  RecordingSlot slot;
  TestClient client(slot);
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  EXPECT_EQ(tx_id, SeedGenerator::get(3, 0));
  EXPECT_EQ(client.start_session(), Err_VM_TX_SESSION_COLLISION);
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), tx_id);
  client.use_root()._count = 1;
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  EXPECT_FALSE(client.is_in_transaction_session());
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), 0);
  ASSERT_EQ(slot.network_txs().size(), 1u);
  EXPECT_EQ(slot.network_txs()[0]._desc.get_tx_id(), tx_id);
  EXPECT_TRUE(slot.network_txs()[0]._desc.is_public());
}

TEST(DocumentClient, ASessionThatChangedNothingSendsNothingAndGivesItsIdBack) {
  RecordingSlot slot;
  TestClient client(slot);
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  EXPECT_TRUE(slot._txs.empty());
  ASSERT_EQ(client.start_session(), 0);
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), tx_id);
  client.commit_session();
}

TEST(DocumentClient, ThreeInputTasksGoToTheSiblingsAsPiecesAndToTheServerWhole) {
  RecordingSlot slot;
  TestClient client(slot);
  TestRoot &root = client.use_root();
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  for (int i = 1; i <= 3; ++i) {
    root._count = i;
    client.notify_post_user_inputs_tasks();
  }
  client.commit_session();

  struct Expected {
    std::uint32_t sub_id;
    bool other_slots;
    bool network;
  };
  const Expected expected[] = {
      {1, true, false}, {2, true, false}, {3, true, false},
      {TxDesc::SESSION_SUB_ID, true, false}, {TxDesc::SESSION_SUB_ID, false, true},
  };
  ASSERT_EQ(slot._txs.size(), std::size(expected));
  Bytes whole;
  for (int i = 1; i <= 3; ++i) {
    const Bytes piece = int64_set(root._count.get_ref(), i - 1, i);
    whole.insert(whole.end(), piece.begin(), piece.end());
  }
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const RecordingSlot::Tx &tx = slot._txs[i];
    EXPECT_EQ(tx._desc.get_tx_id(), tx_id);
    EXPECT_EQ(tx._desc.get_sub_id(), expected[i].sub_id);
    EXPECT_FALSE(tx._routing._self_slot_flag);
    EXPECT_EQ(tx._routing._other_slots_flag, expected[i].other_slots);
    EXPECT_EQ(tx._routing._network_flag, expected[i].network);
    if (i < 3) {
      EXPECT_EQ(tx._bytes, int64_set(root._count.get_ref(), static_cast<std::int64_t>(i), static_cast<std::int64_t>(i) + 1));
    } else {
      EXPECT_EQ(tx._bytes, whole);
    }
  }
}

TEST(DocumentClient, RevertingASessionRestoresTheObjectsAndTellsTheSiblings) {
  RecordingSlot slot;
  TestClient client(slot);
  TestRoot &root = client.use_root();
  ASSERT_EQ(client.start_session(), 0);
  const std::int64_t tx_id = client.get_tx_desc().get_tx_id();
  root._count = 5;
  client.notify_post_user_inputs_tasks();
  root._flag = true;
  client.notify_post_user_inputs_tasks();
  slot.clear();
  client.revert_session();
  client.notify_post_user_inputs_tasks();

  EXPECT_EQ(root._count, 0);
  EXPECT_FALSE(root._flag);
  ASSERT_EQ(slot._txs.size(), 1u);
  EXPECT_TRUE(slot._txs[0]._bytes.empty());
  EXPECT_EQ(slot._txs[0]._desc.get_tx_id(), tx_id);
  EXPECT_TRUE(slot._txs[0]._desc.is_public());
  EXPECT_TRUE(slot._txs[0]._routing._other_slots_flag);
  EXPECT_FALSE(slot._txs[0]._routing._network_flag);
  EXPECT_FALSE(client.get_transactions_manager()->has_latent_transactions());
  // The identifier is free again.
  ASSERT_EQ(client.start_session(), 0);
  EXPECT_EQ(client.get_tx_desc().get_tx_id(), tx_id);
  client.commit_session();
}

TEST(DocumentClient, NestedAutoUserInputsNotifyOncePerChange) {
  RecordingSlot slot;
  FunctionObserver observer;
  TestClient client(slot);
  client.bind(observer);
  {
    DocumentClient::AutoUserInputs outer(client);
    EXPECT_TRUE(client.is_in_user_inputs_task());
    {
      DocumentClient::AutoUserInputs inner(client);
      client.use_root()._count = 1;
    }
    EXPECT_EQ(observer._changed_cnt, 1);
    EXPECT_EQ(slot._txs.size(), 1u);
  }
  EXPECT_EQ(observer._changed_cnt, 1) << "nothing changed since the inner end";
  {
    DocumentClient::AutoUserInputs outer(client);
    {
      DocumentClient::AutoUserInputs inner(client);
      client.use_root()._count = 2;
    }
    client.use_root()._count = 3;
  }
  EXPECT_EQ(observer._changed_cnt, 3);
  EXPECT_EQ(slot._txs.size(), 3u);
  EXPECT_FALSE(client.is_in_user_inputs_task());

  TestDocument doc;
  EXPECT_THROW(DocumentClient::AutoUserInputs scope(doc), std::bad_cast);
}

TEST(DocumentClient, AnExternalTransactionBeforeTheDocumentIsReadyIsIgnored) {
  RecordingSlot slot;
  TestClient client(slot);
  const std::int64_t ref = client.use_root()._count.get_ref();
  client.notify_disconnected();
  client.incoming_transaction(data_of(int64_set(ref, 0, 8)), SeedGenerator::get(5, 0), 1);
  EXPECT_EQ(client.use_root()._count, 0);
  EXPECT_EQ(client.get_rev_id(), 0);
  client.incoming_ctl_msg(StdCtlMsg_DOC_OK, DataMaster());
  client.incoming_transaction(data_of(int64_set(ref, 0, 8)), SeedGenerator::get(5, 0), 1);
  EXPECT_EQ(client.use_root()._count, 8);
  EXPECT_EQ(client.get_rev_id(), 1);
}


// --- Signals -------------------------------------------------------------------

// Keeps every signal it is handed, and whether it came from the server.
class SignalObserver : public DocumentObserverMaster {
public:
  struct Signal {
    Object *_object_ptr;
    std::uint32_t _type;
    Bytes _bytes;
    bool _server_flag;
  };
  std::vector<Signal> _signals;

protected:
  void do_notify_document_changed(Object &) override {}
  void do_signal(Object *object_ptr, std::uint32_t type, const DataMaster &data) override {
    _signals.push_back(Signal{object_ptr, type, bytes_of(data), false});
  }
  void do_signal_server(Object *object_ptr, std::uint32_t type, const DataMaster &data) override {
    _signals.push_back(Signal{object_ptr, type, bytes_of(data), true});
  }
};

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

TEST(DocumentClient, ASignalPutsItsHeaderInFrontOfTheCallersBytesAndGoesToTheReplicasOrTheServer) {
  RecordingSlot slot;
  TestClient client(slot);
  const std::int64_t ref = client.use_root()._point.get_ref();
  kiv::mem::SharedPtr<Bytes> payload(new Bytes{0xA1, 0xA2, 0xA3});
  EXPECT_TRUE(client.send_signal(ref, 77, payload));
  EXPECT_TRUE(client.send_signal(78, DocumentClient::BytesSptr()));
  EXPECT_TRUE(client.send_signal_server(ref, 79, kiv::mem::SharedPtr<Bytes>(new Bytes{0xB1})));

  const Bytes first = cat({be(static_cast<std::uint64_t>(ref), 8), be(77, 4), be(3, 4), Bytes{0xA1, 0xA2, 0xA3}});
  EXPECT_EQ(*payload, first) << "the header goes into the caller's buffer";
  struct Expected {
    Bytes bytes;
    MsgRouting routing;
  };
  const Expected expected[] = {
      {first, MsgRouting::all_slots()},
      {cat({be(0, 8), be(78, 4), be(0, 4)}), MsgRouting::all_slots()},
      {cat({be(static_cast<std::uint64_t>(ref), 8), be(79, 4), be(1, 4), Bytes{0xB1}}), MsgRouting::server()},
  };
  ASSERT_EQ(slot._ctl_msgs.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const RecordingSlot::CtlMsg &msg = slot._ctl_msgs[i];
    EXPECT_EQ(msg._type, StdCtlMsg_SIGNAL);
    EXPECT_EQ(msg._bytes, expected[i].bytes);
    EXPECT_EQ(msg._routing._self_slot_flag, expected[i].routing._self_slot_flag);
    EXPECT_EQ(msg._routing._other_slots_flag, expected[i].routing._other_slots_flag);
    EXPECT_EQ(msg._routing._network_flag, expected[i].routing._network_flag);
  }
  EXPECT_TRUE(slot._txs.empty());
}

TEST(DocumentClient, AReceivedSignalReachesTheObserverWithItsObjectOrIsDropped) {
  SignalObserver observer;
  RecordingSlot slot;
  TestClient client(slot);
  client.bind(observer);
  Object *const point_ptr = &client.use_root()._point;
  const std::uint64_t point_ref = static_cast<std::uint64_t>(point_ptr->get_ref());
  struct Case {
    const char *name_0;
    Bytes msg;
    bool delivered;
    Object *object_ptr;
    bool logged;
  };
  const Case cases[] = {
      {"no object", cat({be(0, 8), be(5, 4), be(2, 4), Bytes{1, 2}}), true, nullptr, false},
      {"an object of the replica", cat({be(point_ref, 8), be(6, 4), be(0, 4)}), true, point_ptr, false},
      {"trailing bytes are not the payload", cat({be(0, 8), be(7, 4), be(1, 4), Bytes{9, 8}}), true, nullptr, false},
      {"an object this replica lacks", cat({be(0x7777, 8), be(5, 4), be(0, 4)}), false, nullptr, false},
      {"no length", cat({be(0, 8), be(5, 4)}), false, nullptr, true},
      {"half a reference", Bytes{0, 0, 0, 0}, false, nullptr, true},
      {"empty", Bytes{}, false, nullptr, true},
      {"a lying length", cat({be(0, 8), be(5, 4), be(3, 4), Bytes{1, 2}}), false, nullptr, true},
      {"a huge length", cat({be(0, 8), be(5, 4), be(0xFFFFFFFF, 4)}), false, nullptr, true},
  };
  for (const bool server_flag : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name_0) + (server_flag ? " from the server" : " from a replica"));
      observer._signals.clear();
      LogCapture cap;
      if (server_flag) {
        client.incoming_ctl_msg(StdCtlMsg_SIGNAL, data_of(c.msg));
      } else {
        client.local_ctl_msg(StdCtlMsg_SIGNAL, data_of(c.msg));
      }
      EXPECT_EQ(cap.contains("truncated; dropped"), c.logged);
      ASSERT_EQ(observer._signals.size(), c.delivered ? 1u : 0u);
      if (c.delivered) {
        const SignalObserver::Signal &sig = observer._signals[0];
        EXPECT_EQ(sig._object_ptr, c.object_ptr);
        EXPECT_EQ(sig._server_flag, server_flag);
        kiv::util::BinaryStreamInput in(c.msg.data() + 8, static_cast<std::uint32_t>(c.msg.size() - 8));
        std::uint32_t type = 0;
        std::uint32_t len = 0;
        in.read(type);
        in.read(len);
        EXPECT_EQ(sig._type, type);
        EXPECT_EQ(sig._bytes, Bytes(c.msg.begin() + 16, c.msg.begin() + 16 + len));
      }
    }
  }
}

TEST(DocumentClient, EveryCutOfASignalIsDroppedWithALog) {
  SignalObserver observer;
  RecordingSlot slot;
  TestClient client(slot);
  client.bind(observer);
  const std::uint64_t point_ref = static_cast<std::uint64_t>(client.use_root()._point.get_ref());
  const Bytes whole = cat({be(point_ref, 8), be(6, 4), be(3, 4), Bytes{7, 8, 9}});
  for (const bool server_flag : {false, true}) {
    for (std::size_t n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE(std::to_string(n) + (server_flag ? " from the server" : " from a replica"));
      const DataMaster cut = data_of(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
      LogCapture cap;
      if (server_flag) {
        client.incoming_ctl_msg(StdCtlMsg_SIGNAL, cut);
      } else {
        client.local_ctl_msg(StdCtlMsg_SIGNAL, cut);
      }
      EXPECT_TRUE(cap.contains("truncated; dropped"));
      EXPECT_TRUE(observer._signals.empty());
    }
  }
  client.local_ctl_msg(StdCtlMsg_SIGNAL, data_of(whole));
  ASSERT_EQ(observer._signals.size(), 1u);
  EXPECT_EQ(observer._signals[0]._bytes, (Bytes{7, 8, 9}));
}

TEST(DocumentClient, GreetingsAndHistoryFromTheServerAreDroppedWithAWarning) {
  RecordingSlot slot;
  TestClient client(slot);
  const std::uint32_t types[] = {StdCtlMsg_HELLO, StdCtlMsg_HISTORY};
  for (const std::uint32_t type : types) {
    SCOPED_TRACE(type);
    LogCapture cap;
    const Bytes history = cat({be(1, 8), be(0, 4), be(0, 4)});
    client.incoming_ctl_msg(type, data_of(history));
    bool warned_flag = false;
    for (const auto &line : cap.lines()) {
      warned_flag |= line.level == kiv::odbg::Debugger::Level_WARNING &&
                     line.text.find("from the server dropped") != std::string::npos;
    }
    EXPECT_TRUE(warned_flag);
  }
  EXPECT_TRUE(slot._ctl_msgs.empty());
  EXPECT_TRUE(slot._txs.empty());
}

TEST(DocumentClient, AHistoryMessageCutBeforeItsTransactionEndsIsDroppedWithALog) {
  RecordingSlot slot;
  TestClient client(slot, 3, 0);
  const Bytes cases[] = {
      Bytes{}, Bytes{0, 0, 0, 0, 0, 0, 0}, be(1, 8), cat({be(1, 8), be(0, 2)}), cat({be(1, 8), be(4, 4), Bytes{1, 2}}),
      cat({be(1, 8), be(0xFFFFFFFF, 4)}),
  };
  for (const Bytes &msg : cases) {
    SCOPED_TRACE(msg.size());
    LogCapture cap;
    client.local_ctl_msg(StdCtlMsg_HISTORY, data_of(msg));
    EXPECT_TRUE(cap.contains("truncated; dropped"));
  }
  // A replica of another thread does not look at history at all.
  RecordingSlot engine_slot;
  TestClient engine(engine_slot, 3, 1);
  LogCapture cap;
  engine.local_ctl_msg(StdCtlMsg_HISTORY, data_of(Bytes{0, 0}));
  EXPECT_FALSE(cap.contains("truncated"));
}

TEST(DocumentClient, ATruncatedUserIdMessageIsDroppedWithALog) {
  kiv::vorl::test::declare_test_schema();
  RecordingSlot slot;
  DocumentClient client(slot, "tester", 0);
  const Bytes whole = bytes_of(user_id_msg("tester", 3));
  for (std::size_t len = 0; len < whole.size(); ++len) {
    SCOPED_TRACE(len);
    LogCapture cap;
    client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, data_of(Bytes(whole.begin(), whole.begin() + len)));
    EXPECT_TRUE(cap.contains("truncated; dropped"));
    EXPECT_EQ(client.get_transactions_manager(), nullptr);
  }
  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, data_of(whole));
  EXPECT_NE(client.get_transactions_manager(), nullptr);
}

TEST(DocumentClient, AUserIdMessageWhoseNameCountLiesIsDroppedWithALog) {
  kiv::vorl::test::declare_test_schema();
  RecordingSlot slot;
  DocumentClient client(slot, "tester", 0);
  const Bytes whole = bytes_of(user_id_msg("tester", 3));
  ASSERT_EQ(whole.size(), 4u + 6u + 4u);
  std::vector<std::pair<std::string, Bytes>> cases;
  // Counts shorter than the name read the id from inside it; longer ones run
  // into the id or past the end.
  for (const std::uint32_t count : {0u, 1u, 2u, 5u, 7u, 9u, 10u, 11u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    Bytes msg = whole;
    for (int i = 0; i < 4; ++i) {
      msg[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
    }
    cases.emplace_back("a name count of " + std::to_string(count), msg);
  }
  Bytes longer = whole;
  longer.push_back(0);
  cases.emplace_back("a byte past the id", longer);
  for (const auto &[what, msg] : cases) {
    SCOPED_TRACE(what);
    LogCapture cap;
    client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, data_of(msg));
    bool error_flag = false;
    for (const auto &line : cap.lines()) {
      error_flag |= line.level == kiv::odbg::Debugger::Level_ERROR && line.text.find("; dropped") != std::string::npos;
    }
    EXPECT_TRUE(error_flag);
    EXPECT_TRUE(client.use_user_manager().get_user_name_id_map().empty());
    EXPECT_EQ(client.get_transactions_manager(), nullptr);
  }
  client.incoming_ctl_msg(StdCtlMsg_SET_USER_ID, data_of(whole));
  EXPECT_EQ(client.get_user_id(), 3);
}

TEST(DocumentClient, ControlMessagesOfTypesItDoesNotTakeAreIgnored) {
  kiv::vorl::test::FunctionObserver observer;
  RecordingSlot slot;
  TestClient client(slot);
  client.bind(observer);
  // A well-formed signal payload, so that only the type can make it count.
  const Bytes payload = cat({be(0, 8), be(5, 4), be(1, 4), Bytes{1}});
  const std::uint32_t incoming_types[] = {7, 8, 100, 0xFFFFFFFF};
  const std::uint32_t local_types[] = {StdCtlMsg_HELLO, StdCtlMsg_SET_USER_ID, StdCtlMsg_SET_DOC, StdCtlMsg_DOC_OK,
                                       StdCtlMsg_REQ_REM_LAT, 7, 0xFFFFFFFF};
  LogCapture cap;
  for (const std::uint32_t type : incoming_types) {
    client.incoming_ctl_msg(type, data_of(payload));
  }
  client.notify_disconnected();
  for (const std::uint32_t type : local_types) {
    client.local_ctl_msg(type, data_of(payload));
  }
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_FALSE(client.is_ready()) << "a local DOC_OK is no word from the server";
  EXPECT_EQ(observer._changed_cnt, 0);
  EXPECT_TRUE(slot._txs.empty());
  EXPECT_TRUE(slot._ctl_msgs.empty());
  EXPECT_EQ(client.get_user_id(), 3);
  EXPECT_EQ(client.use_root()._count, 0);
}

// --- Documents -------------------------------------------------------------------

using kiv::vorl::test::document_text;
using kiv::vorl::test::records_of;

std::string text_of(const DocumentClient::BytesSptr &doc_sptr) { return std::string(doc_sptr->begin(), doc_sptr->end()); }

// A replica of its own user that knows its user id but holds no document.
class EmptyClient : public DocumentClient {
public:
  explicit EmptyClient(RecordingSlot &slot, const std::string &user_name = "reader")
      : DocumentClient(slot, user_name, 0) {
    kiv::vorl::test::declare_test_schema();
    incoming_ctl_msg(StdCtlMsg_SET_USER_ID, user_id_msg(user_name, 4));
  }
  ~EmptyClient() override { restore(); }
  TestRoot *root() { return dynamic_cast<TestRoot *>(get_root()); }
};

// A source replica with a few values, one element and an acknowledged
// revision of rev_id.
void fill(TestClient &client, std::int64_t count, std::int64_t rev_id) {
  client.session([count](TestRoot &root) {
    root._count = count;
    root._gain = 0.25;
    Args args;
    args.push(1.5).push(count);
    root._elem_coll.insert(args);
  });
  client.transaction_approved(client.get_transactions_manager()->get_transaction_list().back().get_tx_desc().get_tx_id(),
                              rev_id);
}

TEST(DocumentClient, APlainAndAZlibWrappedDocumentReadToTheSameObjects) {
  RecordingSlot source_slot;
  TestClient source(source_slot);
  fill(source, 7, 12);
  const std::string zlib_doc = text_of(source.write_document());
  ASSERT_EQ(zlib_doc.compare(0, 4, "zlib"), 0);
  const std::string plain_doc = document_text(zlib_doc);
  ASSERT_EQ(plain_doc.compare(0, 8, "%KTF-1.0"), 0);

  for (const std::string *doc_ptr : {&plain_doc, &zlib_doc}) {
    SCOPED_TRACE(doc_ptr == &plain_doc ? "plain" : "zlib");
    kiv::vorl::test::FunctionObserver observer;
    RecordingSlot slot;
    EmptyClient client(slot);
    client.bind(observer);
    client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(doc_ptr->begin(), doc_ptr->end())));
    EXPECT_TRUE(client.is_ready());
    ASSERT_NE(client.root(), nullptr);
    EXPECT_EQ(client.root()->_count, 7);
    EXPECT_EQ(client.root()->_elem_coll.size(), 1u);
    EXPECT_EQ(client.get_rev_id(), 12);
    EXPECT_EQ(observer._changed_cnt, 1);
    EXPECT_EQ(records_of(text_of(client.write_document_head())), records_of(zlib_doc));
    EXPECT_TRUE(slot._txs.empty()) << "a read document is not sent anywhere";
  }
}

TEST(DocumentClient, ADocumentThatCannotBeReadLeavesReplicaAndStateAsTheyWere) {
  RecordingSlot source_slot;
  TestClient source(source_slot);
  fill(source, 7, 12);
  const std::string zlib_doc = text_of(source.write_document());
  const std::string plain_doc = document_text(zlib_doc);
  auto with_declared = [&](std::uint32_t declared) {
    std::string doc = zlib_doc;
    doc[4] = static_cast<char>(declared >> 24);
    doc[5] = static_cast<char>(declared >> 16);
    doc[6] = static_cast<char>(declared >> 8);
    doc[7] = static_cast<char>(declared);
    return doc;
  };
  std::string corrupt = zlib_doc;
  for (std::size_t i = 12; i < corrupt.size(); i += 3) {
    corrupt[i] = static_cast<char>(~corrupt[i]);
  }
  struct Case {
    const char *name_0;
    std::string doc;
    int rc; // 0: any failure code
  };
  const Case cases[] = {
      {"a declared length above the cap", with_declared(DocumentClient::MAX_DOCUMENT_SIZE + 1), Err_FILE_TOO_LONG},
      {"the largest declared length", with_declared(0xFFFFFFFF), Err_FILE_TOO_LONG},
      {"a declared length one too long", with_declared(static_cast<std::uint32_t>(plain_doc.size() + 1)),
       Err_DOC_BOOTLEG},
      {"a declared length one too short", with_declared(static_cast<std::uint32_t>(plain_doc.size() - 1)),
       Err_CODEC_DEFLATE},
      {"a declared length of zero", with_declared(0), Err_CODEC_DEFLATE},
      {"a damaged stream", corrupt, Err_CODEC_DEFLATE},
      {"a cut stream", zlib_doc.substr(0, zlib_doc.size() / 2), Err_CODEC_DEFLATE},
      {"a wrapper alone", zlib_doc.substr(0, 8), Err_CODEC_DEFLATE},
      {"a cut text", plain_doc.substr(0, plain_doc.size() / 2), 0},
      {"no document at all", "hello", 0},
      {"nothing", "", 0},
  };
  for (const bool has_root_flag : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name_0) + (has_root_flag ? " over a document" : " into an empty replica"));
      RecordingSlot slot;
      EmptyClient client(slot);
      std::string before;
      if (has_root_flag) {
        client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(zlib_doc.begin(), zlib_doc.end())));
        ASSERT_NE(client.root(), nullptr);
        client.notify_disconnected();
        before = records_of(text_of(client.write_document_head()));
      }
      LogCapture cap;
      const int rc = client.read_document(data_of(Bytes(c.doc.begin(), c.doc.end())));
      if (c.rc != 0) {
        EXPECT_EQ(rc, c.rc);
      } else {
        EXPECT_LT(rc, 0);
      }
      bool error_flag = false;
      for (const auto &line : cap.lines()) {
        error_flag |= line.level == kiv::odbg::Debugger::Level_ERROR &&
                      line.text.find("DocumentClient::read_document()") != std::string::npos;
      }
      EXPECT_TRUE(error_flag);
      client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(c.doc.begin(), c.doc.end())));
      EXPECT_FALSE(client.is_ready());
      if (has_root_flag) {
        EXPECT_EQ(records_of(text_of(client.write_document_head())), before);
        EXPECT_EQ(client.get_rev_id(), 12);
      } else {
        EXPECT_EQ(client.root(), nullptr);
        EXPECT_EQ(client.get_rev_id(), 0);
      }
    }
  }
}

TEST(DocumentClient, ADocumentArrivingAgainAppliesOnlyTheDifferencesUnderTheLatentWork) {
  RecordingSlot source_slot;
  TestClient source(source_slot);
  fill(source, 1, 3);
  const std::string old_doc = text_of(source.write_document());

  kiv::vorl::test::FunctionObserver observer;
  RecordingSlot slot;
  EmptyClient client(slot);
  client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(old_doc.begin(), old_doc.end())));
  ASSERT_NE(client.root(), nullptr);
  Object *const elem_ptr = &client.root()->_elem_coll.front();
  // Work of its own that the server has not seen.
  ASSERT_EQ(client.start_session(), 0);
  client.root()->_flag = true;
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  client.notify_post_user_inputs_tasks();
  client.notify_disconnected();

  // Meanwhile the others went on.
  fill(source, 2, 9);
  const std::string new_doc = text_of(source.write_document());
  client.bind(observer);
  client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(new_doc.begin(), new_doc.end())));

  EXPECT_TRUE(client.is_ready());
  EXPECT_EQ(client.get_rev_id(), 9);
  EXPECT_EQ(client.root()->_count, 2);
  EXPECT_EQ(client.root()->_elem_coll.size(), 2u);
  EXPECT_EQ(&client.root()->_elem_coll.front(), elem_ptr) << "an unchanged element is not made again";
  EXPECT_TRUE(client.root()->_flag) << "the latent work stays on top";
  EXPECT_TRUE(client.get_transactions_manager()->has_latent_transactions());
  EXPECT_EQ(client.get_machine_state(), DocumentClient::MachineState_HEAD);
  EXPECT_EQ(records_of(text_of(client.write_document())), records_of(new_doc));
  EXPECT_GE(observer._changed_cnt, 1);
}

TEST(DocumentClient, ADocumentTheDifferentiatorCannotTakeIsReadWholeUnderTheLatentWork) {
  RecordingSlot source_slot;
  TestClient source(source_slot);
  fill(source, 1, 3);
  const std::string old_doc = text_of(source.write_document());

  kiv::vorl::test::FunctionObserver observer;
  RecordingSlot slot;
  EmptyClient client(slot);
  client.bind(observer);
  client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(old_doc.begin(), old_doc.end())));
  ASSERT_NE(client.root(), nullptr);
  ASSERT_EQ(client.start_session(), 0);
  client.root()->_flag = true;
  client.notify_post_user_inputs_tasks();
  client.commit_session();
  client.notify_post_user_inputs_tasks();
  client.notify_disconnected();

  // Inline blob data: texts the differentiator does not compare.
  source.session([](TestRoot &root) {
    const std::uint8_t name[] = {'n', 'n'};
    root._elem_coll.front()._name.set(name, 2);
    root._count = 2;
  });
  source.transaction_approved(source.get_transactions_manager()->get_transaction_list().back().get_tx_desc().get_tx_id(),
                              8);
  const std::string new_doc = text_of(source.write_document());
  LogCapture cap;
  client.incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(new_doc.begin(), new_doc.end())));

  EXPECT_TRUE(cap.contains("the document is read whole"));
  EXPECT_TRUE(client.is_ready());
  EXPECT_EQ(client.get_rev_id(), 8);
  EXPECT_EQ(client.root()->_count, 2);
  EXPECT_TRUE(client.root()->_flag) << "the latent work stays on top";
  EXPECT_TRUE(client.get_transactions_manager()->has_latent_transactions());
  EXPECT_EQ(client.get_machine_state(), DocumentClient::MachineState_HEAD);
  EXPECT_EQ(records_of(text_of(client.write_document())), records_of(new_doc));
}

TEST(DocumentClient, WritingLeavesTheLatentWorkOutAndTheHeadKeepsIt) {
  RecordingSlot slot;
  TestClient client(slot);
  client.session([](TestRoot &root) { root._count = 9; });
  ASSERT_TRUE(client.get_transactions_manager()->has_latent_transactions());
  const std::string doc = records_of(text_of(client.write_document()));
  const std::string head = records_of(text_of(client.write_document_head()));
  EXPECT_NE(doc.find("_count /Type /Int64 /Value 0"), std::string::npos);
  EXPECT_NE(head.find("_count /Type /Int64 /Value 9"), std::string::npos);
  EXPECT_EQ(client.use_root()._count, 9) << "the latent work is back after writing";
  EXPECT_EQ(client.get_machine_state(), DocumentClient::MachineState_HEAD);
  EXPECT_EQ(client.get_controller(), DocumentBase::Controller_NONE);
  EXPECT_TRUE(client.get_transactions_manager()->has_latent_transactions());
}

TEST(DocumentClient, TrashingTheLatentWorkTakesItBackAndSendsNothing) {
  RecordingSlot slot;
  TestClient client(slot);
  const std::string before = records_of(text_of(client.write_document_head()));
  client.session([](TestRoot &root) { root._count = 9; });
  client.session([](TestRoot &root) { root._flag = true; });
  ASSERT_TRUE(client.get_transactions_manager()->has_latent_transactions());
  ASSERT_NE(records_of(text_of(client.write_document_head())), before);
  slot.clear();
  client.trash_latent_transactions();
  EXPECT_FALSE(client.get_transactions_manager()->has_latent_transactions());
  EXPECT_EQ(client.use_root()._count, 0);
  EXPECT_FALSE(client.use_root()._flag);
  EXPECT_EQ(records_of(text_of(client.write_document_head())), before);
  EXPECT_TRUE(slot._txs.empty());
  EXPECT_TRUE(slot._ctl_msgs.empty());
  EXPECT_EQ(client.get_controller(), DocumentBase::Controller_NONE);
}

TEST(DocumentClient, WithoutADocumentNothingIsWrittenAndAWarningSaysSo) {
  RecordingSlot slot;
  EmptyClient client(slot);
  for (const bool head_flag : {false, true}) {
    SCOPED_TRACE(head_flag);
    LogCapture cap;
    const auto doc_sptr = head_flag ? client.write_document_head() : client.write_document();
    EXPECT_TRUE(doc_sptr->empty());
    bool warned_flag = false;
    for (const auto &line : cap.lines()) {
      warned_flag |= line.level == kiv::odbg::Debugger::Level_WARNING &&
                     line.text.find("No document available") != std::string::npos;
    }
    EXPECT_TRUE(warned_flag);
  }
}

TEST(DocumentClient, ADifferentialRunsHereStaysLatentAndGoesToTheSiblingsAndTheServer) {
  RecordingSlot slot;
  TestClient client(slot);
  const Bytes dif = int64_set(client.use_root()._count.get_ref(), 0, 11);
  client.push_document_differential(data_of(dif));
  EXPECT_EQ(client.use_root()._count, 11);
  ASSERT_EQ(slot._txs.size(), 1u);
  EXPECT_EQ(slot._txs[0]._bytes, dif);
  EXPECT_TRUE(slot._txs[0]._desc.is_public());
  EXPECT_TRUE(slot._txs[0]._routing._other_slots_flag);
  EXPECT_TRUE(slot._txs[0]._routing._network_flag);
  EXPECT_TRUE(client.get_transactions_manager()->has_latent_transactions());

  // One that does not run changes nothing and sends nothing.
  slot.clear();
  LogCapture cap;
  client.push_document_differential(data_of(int64_set(client.use_root()._count.get_ref(), 3, 4)));
  EXPECT_EQ(client.use_root()._count, 11);
  EXPECT_TRUE(slot._txs.empty());
  EXPECT_TRUE(cap.contains("DocumentClient::push_document_differential(): The differential does not run"));
}

TEST(DocumentClient, AnExternalTransactionDuringASessionRunsUnderTheLatentWork) {
  kiv::vorl::test::FunctionObserver observer;
  RecordingSlot slot;
  TestClient client(slot);
  client.bind(observer);
  TestRoot &root = client.use_root();
  ASSERT_EQ(client.start_session(), 0);
  root._count = 5;
  client.notify_post_user_inputs_tasks();
  EXPECT_EQ(observer._changed_cnt, 1);

  Bytes external;
  MachineCode::build_float64_set(external, root._gain.get_ref(), 0.0, 0.5);
  MachineCode::build_bool_set(external, root._flag.get_ref(), false, true);
  client.incoming_transaction(data_of(external), SeedGenerator::get(5, 0), 4);
  EXPECT_EQ(observer._changed_cnt, 2);
  EXPECT_EQ(root._gain, 0.5);
  EXPECT_TRUE(root._flag);
  EXPECT_EQ(root._count, 5) << "the latent piece runs again on top of the external change";
  EXPECT_TRUE(client.get_transactions_manager()->get_transaction_list().front().is_executed());
  EXPECT_EQ(client.get_rev_id(), 4);

  root._count = 6;
  client.notify_post_user_inputs_tasks();
  EXPECT_EQ(observer._changed_cnt, 3);
  client.commit_session();
  client.notify_post_user_inputs_tasks();
  EXPECT_EQ(observer._changed_cnt, 4);
  ASSERT_EQ(slot.network_txs().size(), 1u);
  EXPECT_EQ(root._count, 6);
  EXPECT_EQ(root._gain, 0.5);
}

} // namespace
