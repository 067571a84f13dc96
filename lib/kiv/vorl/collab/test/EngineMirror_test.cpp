// The engine's replica behind a HOST slot, in a collaboration with the real
// document server over the TCP test transport: the guest program follows
// every edit, its own edits reach the server and the other users, and after
// it was killed and restarted it is brought back to the current document.

#include "ClientTestKit.h"
#include "SlotTestKit.h"
#include "TcpTestTransport.h"
#include "TestSchema.h"

#include "kiv/task/Event.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/test/LoopThread.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/collab/PortName.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::test::RuntimeDir;
using kiv::test::wait_until;
using kiv::vorl::test::Bytes;
using kiv::vorl::test::ChildProcess;
using kiv::vorl::test::data_of;
using kiv::vorl::test::records_of;
using kiv::vorl::test::TcpTestClientLayer;
using kiv::vorl::test::TcpTestServer;
using kiv::vorl::test::TestRoot;
using Slot = DocumentClientMasterSlot;

// The tests' own prefix keeps them off a running installation's port.
const std::string PORT_NAME = port_name("kivtest", vorl_com_port);
const char *const PORT_NAME_0 = PORT_NAME.c_str();
// The signals the guest program acts on.
constexpr std::uint32_t SIGNAL_EDIT = 9001;
constexpr std::uint32_t SIGNAL_DUMP = 9002;

// The revision in a document's trailer; -1 when there is none.
std::int64_t revision_of(const std::string &doc) {
  const std::string text = kiv::vorl::test::document_text(doc);
  const std::size_t pos = text.rfind("/Revision ");
  return pos == std::string::npos ? -1 : std::stoll(text.substr(pos + 10));
}

// One user's program: a client master on its own run-loop thread over a TCP
// link, with the GUI replica in a NORMAL slot and, for the engine, a HOST
// slot whose guest is the guest program.
class UserProgram {
public:
  UserProgram(std::uint16_t port, const std::string &name, bool engine_flag) : _name(name), _layer(port) {
    EXPECT_EQ(_layer.run(), 0);
    call([&] {
      _master = std::make_unique<DocumentClientMaster>(_session_manager, _layer, name);
      _gui = Slot::create(*_master, 0);
      if (engine_flag) {
        _host = Slot::create_host(new kiv::task::IpcPortBiDir(PORT_NAME_0, true), *_master, 1);
      }
    });
    if (engine_flag) {
      start_guest();
    }
    call([&] {
      if (_host != nullptr) {
        ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(*_host->get_port()));
      }
      _master->add(*_gui);
      if (_host != nullptr) {
        _master->add(*_host);
      }
      _master->notify_slots_added();
      _master->init();
      EXPECT_EQ(_master->connect(), 0);
    });
    EXPECT_TRUE(wait_until([&] {
      bool ready_flag = false;
      call([&] { ready_flag = doc().is_ready() && doc().get_root() != nullptr; });
      return ready_flag;
    }));
  }
  ~UserProgram() {
    call([&] {
      _master->disconnect();
      _master->restore();
      if (_host != nullptr) {
        _master->remove(*_host);
      }
      _master->remove(*_gui);
      _host.reset();
      _gui.reset();
      _master.reset();
    });
    _guest.reset();
    _layer.stop();
  }

  void call(const std::function<void()> &fn) { _loop.call(fn); }
  DocumentClient &doc() { return *_gui->get_document_ptr(); }
  TestRoot &root() { return *dynamic_cast<TestRoot *>(doc().get_root()); }

  // One committed session of two input tasks on the GUI replica.
  void edit(const std::function<void(TestRoot &)> &first, const std::function<void(TestRoot &)> &second) {
    call([&] {
      ASSERT_EQ(doc().start_session(), 0);
      first(root());
      doc().notify_post_user_inputs_tasks();
      second(root());
      doc().notify_post_user_inputs_tasks();
      doc().commit_session();
      doc().notify_post_user_inputs_tasks();
    });
  }
  std::int64_t rev_id() {
    std::int64_t rev_id = 0;
    call([&] { rev_id = doc().get_rev_id(); });
    return rev_id;
  }
  bool settled() {
    bool done_flag = false;
    call([&] { done_flag = !doc().get_transactions_manager()->has_latent_transactions(); });
    return done_flag;
  }
  std::string gui_document() {
    std::string text;
    call([&] {
      const auto doc_sptr = doc().write_document();
      text.assign(doc_sptr->begin(), doc_sptr->end());
    });
    return text;
  }

  // The engine's part.
  void start_guest() {
    _guest = std::make_unique<ChildProcess>(
        std::vector<std::string>{KIV_TEST_HELPER_VORL_GUEST, PORT_NAME_0, _name, "1"});
    ASSERT_TRUE(_guest->started());
  }
  void kill_guest() { _guest->kill(); }
  // The restarted engine brought to the current document, as its owner does.
  void resync_guest() {
    call([&] {
      ASSERT_TRUE(kiv::vorl::test::wait_hand_shake_for(*_host->get_port()));
      _host->init();
      _host->notify_connecting();
      _host->notify_connected();
      _host->incoming_ctl_msg(StdCtlMsg_SET_USER_ID,
                              kiv::vorl::test::user_id_msg(_name, static_cast<std::uint32_t>(doc().get_user_id())));
      const auto doc_sptr = doc().write_document();
      _host->incoming_ctl_msg(StdCtlMsg_SET_DOC, data_of(Bytes(doc_sptr->begin(), doc_sptr->end())));
    });
  }
  void signal_guest(std::uint32_t type, const Bytes &payload) {
    call([&] { doc().send_signal(type, kiv::mem::SharedPtr<Bytes>(new Bytes(payload))); });
  }
  // The guest's document head, asked for by a signal; empty when none came.
  std::string guest_document() {
    signal_guest(SIGNAL_DUMP, {});
    kiv::task::Event event;
    if (!_host->use_base_port().recv(event, 20.0)) {
      return {};
    }
    EXPECT_EQ(event.pop<Slot::ToHostEventType>(), Slot::ToHostEventType_NOTIFY_DOCUMENT);
    return event.pop<std::string>();
  }

private:
  const std::string _name;
  kiv::task::test::LoopThread<> _loop;
  TcpTestClientLayer _layer;
  SessionManagerMemory _session_manager;
  std::unique_ptr<DocumentClientMaster> _master;
  std::unique_ptr<Slot> _gui;
  std::unique_ptr<Slot> _host;
  std::unique_ptr<ChildProcess> _guest;
};

class EngineMirror : public ::testing::Test {
protected:
  EngineMirror() {
    kiv::vorl::test::declare_test_schema();
    _transport.call([&] { _server = std::make_unique<DocumentServer>(_transport); });
  }
  ~EngineMirror() override {
    _transport.call([&] { _server.reset(); });
    _transport.stop();
  }

  std::string server_document() {
    std::string text;
    _transport.call([&] {
      std::vector<std::uint8_t> bytes;
      EXPECT_EQ(_server->write_mem_no_comp(bytes), 0);
      text.assign(bytes.begin(), bytes.end());
    });
    return text;
  }
  // Every replica's records and revision are the server's (the guest's,
  // when it is asked for).
  void expect_all_match(UserProgram &alice, UserProgram &bob, bool guest_flag) {
    // Once every user's own work is acknowledged the server has it all; the
    // others' last transactions may still be on their way to each user.
    ASSERT_TRUE(wait_until([&] { return alice.settled() && bob.settled(); }));
    const std::string server_doc = server_document();
    ASSERT_FALSE(records_of(server_doc).empty());
    const std::int64_t rev_id = revision_of(server_doc);
    EXPECT_TRUE(wait_until([&] { return alice.rev_id() == rev_id && bob.rev_id() == rev_id; }));
    EXPECT_EQ(records_of(alice.gui_document()), records_of(server_doc));
    EXPECT_EQ(revision_of(alice.gui_document()), revision_of(server_doc));
    EXPECT_EQ(records_of(bob.gui_document()), records_of(server_doc));
    EXPECT_EQ(revision_of(bob.gui_document()), revision_of(server_doc));
    if (guest_flag) {
      // The guest hears the last acknowledgements a little after the GUI.
      std::string guest_doc;
      EXPECT_TRUE(wait_until([&] {
        guest_doc = alice.guest_document();
        return records_of(guest_doc) == records_of(server_doc) && revision_of(guest_doc) == revision_of(server_doc);
      }));
      EXPECT_EQ(records_of(guest_doc), records_of(server_doc));
      EXPECT_EQ(revision_of(guest_doc), revision_of(server_doc));
    }
  }

  RuntimeDir _runtime_dir;
  TcpTestServer _transport;
  std::unique_ptr<DocumentServer> _server;
};

TEST_F(EngineMirror, TheGuestAndTheOtherUserMatchTheServerAcrossARestartOfTheGuest) {
  UserProgram alice(_transport.get_port(), "alice", true);
  UserProgram bob(_transport.get_port(), "bob", false);

  const auto alice_edit = [&](std::int64_t n) {
    alice.edit([n](TestRoot &root) { root._count = n; },
               [n](TestRoot &root) {
                 Args args;
                 args.push(static_cast<double>(n)).push(n);
                 root._elem_coll.insert(args);
                 root._point._x = static_cast<double>(n) / 4;
               });
  };
  const auto bob_edit = [&](std::int64_t n) {
    bob.edit([n](TestRoot &root) { root._flag = n % 2 == 1; }, [n](TestRoot &root) { root._point._y = static_cast<double>(-n); });
  };
  for (std::int64_t n = 1; n <= 4; ++n) {
    alice_edit(n);
    bob_edit(n);
  }
  expect_all_match(alice, bob, true);

  // The engine's own edit reaches the server and the other user.
  alice.signal_guest(SIGNAL_EDIT, [] {
    Bytes bytes;
    kiv::vorl::test::append_be(bytes, 42, 8);
    return bytes;
  }());
  ASSERT_TRUE(wait_until([&] {
    double gain = 0;
    bob.call([&] { gain = bob.root()._gain; });
    return gain == 42.0;
  }));
  expect_all_match(alice, bob, true);

  // The engine dies; both users edit on.
  alice.kill_guest();
  for (std::int64_t n = 5; n <= 7; ++n) {
    alice_edit(n);
    bob_edit(n);
  }
  expect_all_match(alice, bob, false);

  // Restarted and resynchronised, it matches again and follows on.
  alice.start_guest();
  alice.resync_guest();
  expect_all_match(alice, bob, true);
  alice_edit(8);
  bob_edit(8);
  expect_all_match(alice, bob, true);
}

} // namespace
