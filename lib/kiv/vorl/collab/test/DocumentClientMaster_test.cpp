// The client master: what its routing delivers to which slot and to the
// server, in which order, the greeting at connect, the revision it keeps,
// and what it does when the link is refused or down.

#include "ClientTestKit.h"
#include "SlotTestKit.h"
#include "TestSchema.h"

#include "kiv/task/Event.h"
#include "kiv/task/Observer.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/ComLayerClient.h"
#include "kiv/vorl/collab/ComLayerClientListener.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/collab/MsgRouting.h"
#include "kiv/vorl/collab/SessionManagerInterface.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::bytes_of;
using kiv::vorl::test::data_of;
using kiv::vorl::test::FunctionObserver;
using kiv::vorl::test::TestRoot;
using kiv::vorl::test::user_id_msg;
using Bytes = DataMaster::Bytes;

// A layer that answers on the caller's thread and keeps what it is asked to
// send; on_send, when set, runs on the sending thread too.
class DirectLayer : public ComLayerClient {
public:
  std::vector<Bytes> sent() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _sent;
  }
  // What the server would send: decoded by the bound post man.
  void server_sends(const Bytes &message) { _listener_ptr->receive(data_of(message)); }

  bool _accept_flag = true;
  int _nbr_disconnect = 0;
  std::function<void()> _on_send;

protected:
  void do_bind(ComLayerClientListener &listener) override { _listener_ptr = &listener; }
  void do_unbind() override { _listener_ptr = nullptr; }
  void do_request_connect() override {
    _listener_ptr->notify_connecting();
    if (_accept_flag) {
      _listener_ptr->notify_connected();
    } else {
      _listener_ptr->notify_disconnected();
    }
  }
  void do_request_disconnect() override {
    ++_nbr_disconnect;
    _listener_ptr->notify_disconnected();
  }
  void do_request_send(const DataMaster &message) override {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _sent.push_back(bytes_of(message));
    }
    if (_on_send) {
      _on_send();
    }
  }

private:
  ComLayerClientListener *_listener_ptr = nullptr;
  std::mutex _mutex;
  std::vector<Bytes> _sent;
};

// A server transport that goes nowhere: the server only writes documents.
class NoServerLayer : public ComLayerServer {
protected:
  void do_bind(ComLayerServerListener &) override {}
  void do_send(const std::string &, const std::uint8_t *, std::uint32_t) override {}
  void do_broadcast(const std::uint8_t *, std::uint32_t) override {}
  void do_broadcast(const std::string &, const std::uint8_t *, std::uint32_t) override {}
};

// The file form of a fresh test document, as a server would send it.
Bytes fresh_document() {
  kiv::vorl::test::declare_test_schema();
  NoServerLayer layer;
  DocumentServer server(layer);
  Bytes bytes;
  EXPECT_EQ(server.write_mem(bytes), 0);
  return bytes;
}

Bytes sc_ctl(std::uint32_t type, const Bytes &payload) {
  Bytes msg;
  kiv::util::BinaryStreamOutput out(msg);
  out.write(std::uint8_t{5});
  out.write(type);
  out.write(static_cast<std::uint32_t>(payload.size()));
  out.write(payload.data(), static_cast<std::uint32_t>(payload.size()));
  return msg;
}

Bytes sc_ack(std::int64_t tx_id, std::int64_t rev_id) {
  Bytes msg;
  kiv::util::BinaryStreamOutput out(msg);
  out.write(std::uint8_t{3});
  out.write(tx_id);
  out.write(rev_id);
  return msg;
}

Bytes sc_deny(std::int64_t tx_id) {
  Bytes msg;
  kiv::util::BinaryStreamOutput out(msg);
  out.write(std::uint8_t{4});
  out.write(tx_id);
  out.write(std::uint32_t{0});
  return msg;
}

Bytes greeting(const std::string &name, std::int64_t rev_id) {
  Bytes payload;
  kiv::util::BinaryStreamOutput pout(payload);
  pout.write(name);
  pout.write(rev_id);
  Bytes msg;
  kiv::util::BinaryStreamOutput out(msg);
  out.write(std::uint8_t{1});
  out.write(std::uint32_t{StdCtlMsg_HELLO});
  out.write(static_cast<std::uint32_t>(payload.size()));
  out.write(payload.data(), static_cast<std::uint32_t>(payload.size()));
  return msg;
}

// A master and its NORMAL slots on one run-loop thread, as in the main
// program, over a direct layer.
class Hub {
public:
  explicit Hub(int nbr_slots) {
    kiv::vorl::test::declare_test_schema();
    _loop.call([&] {
      _master = std::make_unique<DocumentClientMaster>(_session_manager, _layer, "ann");
      for (int i = 0; i < nbr_slots; ++i) {
        _slots.push_back(DocumentClientMasterSlot::create(*_master, i));
        _master->add(*_slots.back());
      }
      _master->notify_slots_added();
      _master->init();
    });
  }
  ~Hub() {
    _loop.call([&] {
      _master->disconnect();
      _master->restore();
      for (auto it = _slots.rbegin(); it != _slots.rend(); ++it) {
        _master->remove(**it);
      }
      _slots.clear();
      _master.reset();
    });
  }

  int connect() {
    int rc = 0;
    _loop.call([&] { rc = _master->connect(); });
    return rc;
  }
  // The user id and the document from the server; every replica ready.
  void join() {
    ASSERT_EQ(connect(), 0);
    _layer.server_sends(sc_ctl(StdCtlMsg_SET_USER_ID, bytes_of(user_id_msg("ann", 1))));
    _layer.server_sends(sc_ctl(StdCtlMsg_SET_DOC, fresh_document()));
    ASSERT_TRUE(kiv::test::wait_until([&] {
      bool ready_flag = true;
      on_loop([&] {
        for (auto &slot : _slots) {
          ready_flag = ready_flag && slot->get_document_ptr()->is_ready();
        }
      });
      return ready_flag;
    }));
  }
  void on_loop(const std::function<void()> &fn) { _loop.call(fn); }
  // Lets the events queued by earlier posts run through master and slots.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      _loop.call([] {});
    }
  }
  TestRoot &root(std::size_t i) { return *dynamic_cast<TestRoot *>(_slots[i]->get_document_ptr()->get_root()); }
  std::int64_t count(std::size_t i) {
    std::int64_t val = 0;
    on_loop([&] { val = root(i)._count; });
    return val;
  }
  std::int64_t rev_id() {
    std::int64_t val = 0;
    on_loop([&] { val = _master->get_rev_id(); });
    return val;
  }
  DocumentClientMaster::State state() {
    DocumentClientMaster::State val = DocumentClientMaster::State_CTORED;
    on_loop([&] { val = _master->get_state(); });
    return val;
  }
  // A sibling's transaction that sets the root's count from 0 to 7.
  void send_count_tx(std::size_t origin, const MsgRouting &routing) {
    std::int64_t ref = 0;
    on_loop([&] { ref = root(0)._count.get_ref(); });
    Bytes tx;
    MachineCode::build_int64_set(tx, ref, 0, 7);
    TxDesc desc;
    desc.begin_public((std::int64_t{1} << 51) | (std::int64_t{7} << 48) | 99);
    desc.increment_local();
    _master->send(_slots[origin].get(), data_of(tx), desc, routing);
  }
  std::size_t nbr_cs_tx() {
    std::size_t n = 0;
    for (const Bytes &msg : _layer.sent()) {
      n += (!msg.empty() && msg[0] == 0) ? 1 : 0;
    }
    return n;
  }

  kiv::task::test::LoopThread<> _loop;
  DirectLayer _layer;
  SessionManagerMemory _session_manager;
  std::unique_ptr<DocumentClientMaster> _master;
  std::vector<std::unique_ptr<DocumentClientMasterSlot>> _slots;
};

TEST(DocumentClientMaster, TheRoutingChoosesTheSlotsAndTheServer) {
  const struct {
    MsgRouting routing;
    std::vector<std::int64_t> counts; // of slots 0 (the origin), 1, 2
    std::size_t nbr_to_server;
  } cases[] = {
      {{false, true, false}, {0, 7, 7}, 0}, {{false, false, true}, {0, 0, 0}, 1}, {{true, true, false}, {7, 7, 7}, 0},
      {{true, false, false}, {7, 0, 0}, 0}, {{false, true, true}, {0, 7, 7}, 1}, {{false, false, false}, {0, 0, 0}, 0},
  };
  for (const auto &c : cases) {
    const std::string what = std::to_string(c.routing._self_slot_flag) + std::to_string(c.routing._other_slots_flag) +
                             std::to_string(c.routing._network_flag);
    Hub hub(3);
    hub.join();
    const std::size_t before = hub.nbr_cs_tx();
    hub.send_count_tx(0, c.routing);
    hub.settle();
    EXPECT_EQ((std::vector<std::int64_t>{hub.count(0), hub.count(1), hub.count(2)}), c.counts) << what;
    EXPECT_EQ(hub.nbr_cs_tx() - before, c.nbr_to_server) << what;
  }
}

TEST(DocumentClientMaster, TheOtherSlotGetsATransactionBeforeThePostManEncodesIt) {
  // Both the slot's work and the layer's record land on the master's loop,
  // in the order of the master's calls. The observer outlives the replicas.
  std::vector<std::string> order;
  FunctionObserver observer;
  Hub hub(2);
  hub.join();
  kiv::task::Observer recorder("test.recorder");
  struct Sink {
    std::vector<std::string> *_order_ptr;
    void process(kiv::task::Event &) { _order_ptr->push_back("server"); }
  } sink{&order};
  recorder.bind_process<Sink, &Sink::process>(sink);
  observer._on_changed = [&](kiv::vorl::Object &) { order.push_back("slot 1"); };
  hub.on_loop([&] {
    hub._loop.use_loop().add(recorder);
    hub._slots[1]->get_document_ptr()->bind(observer);
  });
  hub._layer._on_send = [&] {
    kiv::task::Event &event = kiv::task::Event::get("test.recorder");
    recorder.send(event);
  };
  hub.send_count_tx(0, MsgRouting::siblings_and_server());
  hub.settle();
  hub.on_loop([&] { hub._loop.use_loop().remove(recorder); });
  hub._layer._on_send = nullptr;
  EXPECT_EQ(order, (std::vector<std::string>{"slot 1", "server"}));
}

TEST(DocumentClientMaster, TheGreetingLeavesFirstAndCarriesTheLastRevision) {
  Hub hub(1);
  hub.join();
  // A slot's transaction right after connect follows the greeting.
  hub.send_count_tx(0, MsgRouting::server());
  hub.settle();
  auto sent = hub._layer.sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], greeting("ann", 0));
  EXPECT_EQ(sent[1][0], 0);

  hub._layer.server_sends(sc_ack(5, 42));
  hub.settle();
  EXPECT_EQ(hub.rev_id(), 42);
  hub._layer.server_sends(sc_deny(6));
  hub.settle();
  EXPECT_EQ(hub.rev_id(), 42);
  hub.on_loop([&] { hub._master->disconnect(); });
  EXPECT_EQ(hub.state(), DocumentClientMaster::State_INITED);
  ASSERT_EQ(hub.connect(), 0);
  hub.settle();
  sent = hub._layer.sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2], greeting("ann", 42));
}

TEST(DocumentClientMaster, AfterDisconnectLocalMessagesAreDroppedWithAWarning) {
  Hub hub(2);
  hub.join();
  hub.on_loop([&] { hub._master->disconnect(); });
  const std::size_t before = hub._layer.sent().size();
  kiv::test::LogCapture cap;
  hub.send_count_tx(0, MsgRouting::everywhere());
  hub._master->send_ctl_msg(hub._slots[0].get(), StdCtlMsg_SIGNAL, DataMaster(), MsgRouting::everywhere());
  hub.settle();
  EXPECT_EQ(hub.count(0), 0);
  EXPECT_EQ(hub.count(1), 0);
  EXPECT_EQ(hub._layer.sent().size(), before);
  int tx_lines = 0;
  int ctl_lines = 0;
  for (const auto &line : cap.lines()) {
    tx_lines += (line.level == 3 && line.text == "Spurious tx after deconnection. Dropping tx.") ? 1 : 0;
    ctl_lines += (line.level == 3 && line.text == "Spurious ctl msg after deconnection. Ctl Msg number was 5 (see "
                                                  "kiv/vorl/private/StdCtlMsg)")
                     ? 1
                     : 0;
  }
  EXPECT_EQ(tx_lines, 1);
  EXPECT_EQ(ctl_lines, 1);
}

TEST(DocumentClientMaster, ARefusedLinkLeavesTheMasterAndItsSlotsDisconnected) {
  Hub hub(2);
  hub._layer._accept_flag = false;
  kiv::test::LogCapture cap;
  EXPECT_EQ(hub.connect(), Err_COM_DISCONNECTED);
  EXPECT_EQ(hub.state(), DocumentClientMaster::State_INITED);
  EXPECT_TRUE(hub._layer.sent().empty());
  hub.on_loop([&] {
    for (auto &slot : hub._slots) {
      EXPECT_EQ(slot->get_state(), DocumentClientMasterSlot::State_INITED);
    }
  });
  EXPECT_TRUE(cap.contains("DocumentClientMaster::connect(): The link to the server did not come up."));
  hub._layer._accept_flag = true;
  EXPECT_EQ(hub.connect(), 0);
  hub.settle();
  EXPECT_EQ(hub.state(), DocumentClientMaster::State_CONNECTED);
  EXPECT_EQ(hub._layer.sent().size(), 1u);
}

TEST(DocumentClientMaster, StatesFollowTheLifecycleAndRemovingTheLastSlotResets) {
  Hub hub(2);
  EXPECT_EQ(hub.state(), DocumentClientMaster::State_INITED);
  // Not connected: disconnect does not reach the layer.
  hub.on_loop([&] { hub._master->disconnect(); });
  EXPECT_EQ(hub._layer._nbr_disconnect, 0);
  ASSERT_EQ(hub.connect(), 0);
  // Connected twice: nothing more is asked of the layer.
  ASSERT_EQ(hub.connect(), 0);
  EXPECT_EQ(hub._layer.sent().size(), 1u);
  hub.on_loop([&] {
    hub._master->disconnect();
    EXPECT_EQ(hub._master->get_state(), DocumentClientMaster::State_INITED);
    hub._master->restore();
    EXPECT_EQ(hub._master->get_state(), DocumentClientMaster::State_SLOTS_ADDED);
    EXPECT_EQ(hub._slots[0]->get_document_ptr(), nullptr);
    // A slot that is not attached changes nothing.
    auto stranger = DocumentClientMasterSlot::create(*hub._master, 5);
    hub._master->remove(*stranger);
    EXPECT_EQ(hub._master->get_state(), DocumentClientMaster::State_SLOTS_ADDED);
    stranger->restore();
    hub._master->remove(*hub._slots[0]);
    EXPECT_EQ(hub._master->get_state(), DocumentClientMaster::State_SLOTS_ADDED);
    hub._master->remove(*hub._slots[1]);
    EXPECT_EQ(hub._master->get_state(), DocumentClientMaster::State_CTORED);
  });
}

TEST(DocumentClientMaster, ServerInputReachesEverySlotAndADocumentSetsTheRevision) {
  Hub hub(2);
  hub.join();
  hub._master->read_document(data_of(fresh_document()));
  hub.settle();
  EXPECT_EQ(hub.rev_id(), 1);

  // A document that does not inflate to its declared length is dropped.
  Bytes bad = fresh_document();
  bad[7] ^= 1;
  kiv::test::LogCapture cap;
  hub._layer.server_sends(sc_ack(5, 9));
  hub._master->read_document(data_of(bad));
  hub.settle();
  EXPECT_EQ(hub.rev_id(), 9);
  EXPECT_TRUE(cap.contains("DocumentClientMaster::process_read_doc(): The document"));
}

// Keeps the documents the master hands over.
class RecordingSessionManager : public SessionManagerInterface {
public:
  std::vector<std::string> _revisions;
  std::vector<std::string> _heads;

protected:
  bool do_has_revision() const override { return false; }
  bool do_has_offline_work() const override { return false; }
  std::string do_read_revision() override { return {}; }
  std::string do_read_head() override { return {}; }
  void do_write_revision(const kiv::mem::SharedPtr<Bytes> &document) override {
    _revisions.emplace_back(document->begin(), document->end());
  }
  void do_write_head(const kiv::mem::SharedPtr<Bytes> &document_head) override {
    _heads.emplace_back(document_head->begin(), document_head->end());
  }
};

TEST(DocumentClientMaster, WritingHandsTheFirstSlotsDocumentToTheSessionStore) {
  kiv::vorl::test::declare_test_schema();
  kiv::task::test::LoopThread<> loop;
  DirectLayer layer;
  RecordingSessionManager store;
  std::unique_ptr<DocumentClientMaster> master;
  std::vector<std::unique_ptr<DocumentClientMasterSlot>> slots;
  loop.call([&] {
    master = std::make_unique<DocumentClientMaster>(store, layer, "ann");
    // No slot: nothing to write.
    master->write_document();
    master->write_document_head();
    for (int thread_id = 0; thread_id < 2; ++thread_id) {
      slots.push_back(DocumentClientMasterSlot::create(*master, thread_id));
      master->add(*slots.back());
    }
    master->notify_slots_added();
    master->init();
    ASSERT_EQ(master->connect(), 0);
  });
  EXPECT_TRUE(store._revisions.empty());
  EXPECT_TRUE(store._heads.empty());
  layer.server_sends(sc_ctl(StdCtlMsg_SET_USER_ID, bytes_of(user_id_msg("ann", 1))));
  layer.server_sends(sc_ctl(StdCtlMsg_SET_DOC, fresh_document()));
  ASSERT_TRUE(kiv::test::wait_until([&] {
    bool ready_flag = true;
    loop.call([&] {
      for (auto &slot : slots) {
        ready_flag = ready_flag && slot->get_document_ptr()->is_ready();
      }
    });
    return ready_flag;
  }));
  loop.call([&] {
    // Work of the first replica that the server has not acknowledged.
    DocumentClient &doc = *slots[0]->get_document_ptr();
    ASSERT_EQ(doc.start_session(), 0);
    dynamic_cast<TestRoot *>(doc.get_root())->_count = 9;
    doc.notify_post_user_inputs_tasks();
    doc.commit_session();
    doc.notify_post_user_inputs_tasks();
    master->write_document();
    master->write_document_head();
  });
  ASSERT_EQ(store._revisions.size(), 1u);
  ASSERT_EQ(store._heads.size(), 1u);
  EXPECT_NE(kiv::vorl::test::records_of(store._revisions[0]).find("_count /Type /Int64 /Value 0"), std::string::npos);
  EXPECT_NE(kiv::vorl::test::records_of(store._heads[0]).find("_count /Type /Int64 /Value 9"), std::string::npos);
  loop.call([&] {
    master->disconnect();
    master->restore();
    for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
      master->remove(**it);
    }
    slots.clear();
    master.reset();
  });
}

TEST(DocumentClientMaster, ConstructingWithoutARunLoopRaises) {
  DirectLayer layer;
  SessionManagerMemory session_manager;
  kiv::test::LogCapture cap;
  EXPECT_THROW(DocumentClientMaster(session_manager, layer, "ann"), std::runtime_error);
}

} // namespace
