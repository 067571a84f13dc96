// A hostile or broken peer against the real document server over the TCP
// test transport on 127.0.0.1, with real client masters beside it: what one
// peer sends is refused with a log line, and never leaves a replica that
// cannot be written, read back, or that differs from the server's.

#include "SessionRig.h"
#include "TcpTestTransport.h"
#include "TestSchema.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/SeedGenerator.h"
#include "kiv/vorl/object/UserManager.h"
#include "kiv/vorl/object/UserName.h"
#include "kiv/vorl/tx/MachineCode.h"
#include "kiv/vorl/tx/TxIdGenerator.h"
#include "test_support/LogCapture.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kiv::vorl;
using kiv::vorl::test::ClientRig;
using kiv::vorl::test::hello_msg;
using kiv::vorl::test::ServerRig;
using kiv::vorl::test::TestElem;
using kiv::vorl::test::TestRoot;
using Bytes = std::vector<std::uint8_t>;

// A peer that speaks raw frames to the server and keeps every frame it gets.
class RawPeer {
public:
  explicit RawPeer(std::uint16_t port) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    EXPECT_EQ(::connect(_fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    _reader = std::thread([this] { read_body(); });
  }
  ~RawPeer() {
    ::shutdown(_fd, SHUT_RDWR);
    _reader.join();
    ::close(_fd);
  }
  void send_raw(const Bytes &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      ASSERT_GT(n, 0);
      done += static_cast<std::size_t>(n);
    }
  }
  void send(const Bytes &msg) {
    ASSERT_TRUE(kiv::vorl::test::write_frame(_fd, msg.data(), static_cast<std::uint32_t>(msg.size())));
  }
  std::vector<Bytes> frames() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _frames;
  }
  bool wait_frames(std::size_t n) {
    return kiv::test::wait_until([&] { return frames().size() >= n; });
  }

private:
  void read_body() {
    kiv::vorl::test::FrameReader reader;
    std::uint8_t buf[65536];
    for (;;) {
      const ssize_t n = ::recv(_fd, buf, sizeof(buf), 0);
      if (n <= 0) {
        return;
      }
      reader.feed(buf, static_cast<std::size_t>(n), [&](std::vector<std::uint8_t> &frame) {
        std::lock_guard<std::mutex> lock(_mutex);
        _frames.push_back(frame);
      });
    }
  }

  int _fd = -1;
  std::thread _reader;
  std::mutex _mutex;
  std::vector<Bytes> _frames;
};

// The control type of an SC_CTL frame, or -1 for another frame.
int ctl_type_of(const Bytes &frame) {
  if (frame.empty() || frame[0] != ComLayerMsgType_SC_CTL) {
    return -1;
  }
  kiv::util::BinaryStreamInput in(frame.data() + 1, static_cast<std::uint32_t>(frame.size() - 1));
  com_layer_msg::ScCtl ctl;
  return com_layer_msg::decode(in, ctl) ? static_cast<int>(ctl._ctl_type) : -1;
}

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

// --- User names ------------------------------------------------------------------

TEST(HostilePeer, AHelloNameHoldingAZeroByteOrBadUtf8IsRefusedAndLogged) {
  ServerRig server;
  const std::string names[] = {std::string("\0x", 2), std::string("a\0b", 3), "\xff", "a\xc3", "\xc0\xaf",
                               "\xed\xa0\x80"};
  std::size_t nbr_received = 0;
  for (const std::string &name : names) {
    kiv::test::LogCapture cap;
    RawPeer peer(server.port());
    peer.send(hello_msg(name, 0));
    ASSERT_TRUE(server.wait_received(++nbr_received));
    EXPECT_EQ(server.receive_results().back(), -1);
    EXPECT_TRUE(cap.contains("DocumentServer::receive(): Hello from \"client-")) << nbr_received;
    EXPECT_TRUE(peer.frames().empty()) << nbr_received;
    server.call([&](DocumentServer &s) { EXPECT_FALSE(s.use_user_manager().has_user(name)) << nbr_received; });
  }
  // The server's own document still writes and reads back.
  const std::string text = server.text();
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(text), 0);
  EXPECT_EQ(reader.read(), 0);
}

TEST(HostilePeer, ADocumentWithAUserNameTheWriterRefusesIsRefusedAtRead) {
  ServerRig server;
  {
    RawPeer peer(server.port());
    peer.send(hello_msg("ann", 0));
    ASSERT_TRUE(peer.wait_frames(2));
    EXPECT_EQ(ctl_type_of(peer.frames()[0]), StdCtlMsg_SET_USER_ID);
    EXPECT_EQ(ctl_type_of(peer.frames()[1]), StdCtlMsg_SET_DOC);
  }
  const std::string text = server.text();
  ASSERT_NE(text.find("/User ann /Id 1"), std::string::npos);
  const std::string names[] = {std::string(65, 'n'), std::string("a\0b", 3), std::string("\0", 1), "\xff\xfe"};
  for (const std::string &name : names) {
    const std::string bad = replace_all(text, "/User ann /Id", "/User " + name + " /Id");
    DocumentReader reader;
    int rc = reader.load_no_copy(bad);
    if (rc == 0) {
      rc = reader.read();
    }
    EXPECT_EQ(rc, Err_DOC_BAD_USER_ID) << name.size();
    server.call([&](DocumentServer &s) {
      rc = s.read_mem(reinterpret_cast<const std::uint8_t *>(bad.data()), static_cast<std::uint32_t>(bad.size()));
    });
    EXPECT_EQ(rc, Err_DOC_BAD_USER_ID) << name.size();
  }
  // The longest name the rule allows still reads.
  const std::string longest = replace_all(text, "/User ann /Id", "/User " + std::string(64, 'n') + " /Id");
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(longest), 0);
  EXPECT_EQ(reader.read(), 0);
}

TEST(HostilePeer, EveryNameAHelloAcceptsWritesAndReadsBack) {
  ServerRig server;
  const std::string names[] = {"ann", "J\xc3\xbcrgen", "\xe6\x97\xa5\xe6\x9c\xac", "\xf0\x9f\x8e\xb9", "a/b", ">>",
                               "/Id", "startxref", "%KTF", "<<", std::string(60, 'y'), "x\x7f"};
  std::size_t nbr_received = 0;
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (const std::string &name : names) {
    peers.push_back(std::make_unique<RawPeer>(server.port()));
    peers.back()->send(hello_msg(name, 0));
    ASSERT_TRUE(server.wait_received(++nbr_received));
    ASSERT_EQ(server.receive_results().back(), 0) << name;
    EXPECT_TRUE(is_valid_user_name(name)) << name;
  }
  const std::string text = server.text();
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(text), 0);
  ASSERT_EQ(reader.read(), 0);
  UserManager users;
  reader.get_users(users);
  for (const std::string &name : names) {
    EXPECT_TRUE(users.has_user(name)) << name;
  }
  // And the server takes its own text back unchanged.
  server.call([&](DocumentServer &s) {
    EXPECT_EQ(s.read_mem(reinterpret_cast<const std::uint8_t *>(text.data()), static_cast<std::uint32_t>(text.size())),
              0);
  });
  EXPECT_EQ(server.text(), text);
}

TEST(HostilePeer, NoUserIdIsMadeForANameTheWriterRefuses) {
  UserManager users;
  kiv::test::LogCapture cap;
  EXPECT_EQ(users.create_user_id(std::string("a\0b", 3)), -1);
  EXPECT_EQ(users.create_user_id(std::string(65, 'n')), -1);
  EXPECT_TRUE(users.get_user_name_id_map().empty());
  EXPECT_TRUE(cap.contains("is no valid user name"));
  EXPECT_EQ(users.create_user_id(std::string(64, 'n')), 1);
}

// --- Greeting -----------------------------------------------------------------------

TEST(HostilePeer, ASecondHelloOnAGreetedLinkIsRefusedAndAnsweredWithNothing) {
  ServerRig server;
  RawPeer peer(server.port());
  peer.send(hello_msg("ann", 0));
  ASSERT_TRUE(peer.wait_frames(2));
  kiv::test::LogCapture cap;
  // Each answer would be the whole document.
  for (int i = 0; i < 50; ++i) {
    peer.send(hello_msg("ann", 0));
  }
  peer.send(hello_msg("bob", 0));
  // A forged transaction is answered with a denial: once it is in, every
  // hello before it has been answered or not.
  peer.send(com_layer_msg::encode(com_layer_msg::CsTx{0, {}}));
  ASSERT_TRUE(peer.wait_frames(3));
  const std::vector<Bytes> frames = peer.frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[2][0], ComLayerMsgType_SC_TX_DENY);
  const std::vector<int> results = server.receive_results();
  ASSERT_EQ(results.size(), 53u);
  for (std::size_t i = 1; i < 52; ++i) {
    EXPECT_EQ(results[i], -1) << i;
  }
  EXPECT_TRUE(cap.contains("DocumentServer::receive(): Second hello from \"client-1\", greeted as \"ann\"; refused."));
  server.call([&](DocumentServer &s) { EXPECT_FALSE(s.use_user_manager().has_user("bob")); });
}

// --- Revisions -----------------------------------------------------------------------

TEST(HostilePeer, AnExternalTransactionOrAcknowledgementWithABadRevisionIsDroppedAndNotKept) {
  ServerRig server;
  ClientRig ann(server.port(), "ann");
  ann.join();
  ann.session([](TestRoot &root) { root._count = 5; });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(server.rev_id()); }));
  const std::int64_t rev_id = server.rev_id();
  ASSERT_GT(rev_id, 1);
  std::int64_t count_ref = 0;
  ann._loop.call([&] { count_ref = ann.root()._count.get_ref(); });
  MachineCode::Buffer tx;
  MachineCode::build_int64_set(tx, count_ref, 5, 9);
  const std::int64_t other_tx_id = TxIdGenerator(2, 0).get();
  const Bytes forged[] = {
      com_layer_msg::encode(com_layer_msg::ScTxExt{other_tx_id, -1, tx}),
      com_layer_msg::encode(com_layer_msg::ScTxExt{other_tx_id, rev_id - 1, tx}),
      com_layer_msg::encode(com_layer_msg::ScTxAck{TxIdGenerator(1, 0).get(), -1}),
  };
  const char *const lines[] = {
      "DocumentClientMaster::incoming_transaction(): Transaction",
      "DocumentClientMaster::incoming_transaction(): Transaction",
      "DocumentClientMaster::transaction_approved(): Transaction",
  };
  for (std::size_t i = 0; i < std::size(forged); ++i) {
    kiv::test::LogCapture cap;
    server._transport.call([&] {
      server._transport.send("client-1", forged[i].data(), static_cast<std::uint32_t>(forged[i].size()));
    });
    ASSERT_TRUE(kiv::test::wait_until([&] { return cap.contains(lines[i]); })) << i;
    EXPECT_TRUE(cap.contains(", below 2; dropped.")) << i;
    EXPECT_TRUE(ann.is_settled(rev_id)) << i;
  }
  std::int64_t master_rev_id = 0;
  std::int64_t count = 0;
  ann._loop.call([&] {
    master_rev_id = ann._master->get_rev_id();
    count = ann.root()._count;
  });
  EXPECT_EQ(master_rev_id, rev_id);
  EXPECT_EQ(count, 5);
  // The replica still writes, reads back and follows the server.
  const std::string text = ann.text();
  EXPECT_EQ(text, server.text());
  DocumentReader reader;
  ASSERT_EQ(reader.load_no_copy(text), 0);
  EXPECT_EQ(reader.read(), 0);
  ann.session([](TestRoot &root) { root._count = 7; });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(server.rev_id()); }));
  EXPECT_EQ(ann.text(), server.text());

  // Right after a whole document only the replica knows its revision.
  ClientRig bob(server.port(), "bob");
  bob.join();
  const std::int64_t bob_rev_id = server.rev_id();
  ASSERT_TRUE(bob.is_settled(bob_rev_id));
  kiv::test::LogCapture cap;
  const Bytes behind = com_layer_msg::encode(com_layer_msg::ScTxExt{other_tx_id, bob_rev_id - 1, tx});
  server._transport.call(
      [&] { server._transport.send("client-2", behind.data(), static_cast<std::uint32_t>(behind.size())); });
  ASSERT_TRUE(kiv::test::wait_until([&] { return cap.contains("DocumentClient::incoming_transaction(): Transaction"); }));
  EXPECT_TRUE(cap.contains(", below " + std::to_string(bob_rev_id) + " already seen; dropped."));
  EXPECT_TRUE(bob.is_settled(bob_rev_id));
  EXPECT_EQ(bob.text(), server.text());
}

// --- Edits made while the link was down ----------------------------------------------

// A collection element with these values.
void insert_elem(TestRoot &root, double position, std::int64_t value) {
  Args args;
  args.push(position).push(value);
  root._elem_coll.insert(args);
}

TEST(HostilePeer, EditsMadeWhileTheLinkWasDownAreSentAgainAfterTheReconnect) {
  ServerRig server;
  ClientRig ann(server.port(), "ann");
  ClientRig bob(server.port(), "bob");
  ann.join();
  bob.join();
  ann.leave();
  kiv::test::LogCapture cap;
  ann.session([](TestRoot &root) {
    insert_elem(root, 1.0, 11);
    root._count = 5;
  });
  ann.session([](TestRoot &root) { root._gain = 0.5; });
  bob.session([](TestRoot &root) { insert_elem(root, 2.0, 22); });
  ASSERT_TRUE(kiv::test::wait_until([&] { return bob.is_settled(server.rev_id()); }));
  EXPECT_EQ(ann.nbr_latent(), 2u);
  ann.join();
  ASSERT_TRUE(kiv::test::wait_until([&] { return server.rev_id() == 4; })) << server.rev_id();
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(server.rev_id()); }));
  ASSERT_TRUE(kiv::test::wait_until([&] { return bob.is_settled(server.rev_id()); }));
  const std::string text = server.text();
  EXPECT_EQ(ann.text(), text);
  EXPECT_EQ(bob.text(), text);
  std::vector<std::int64_t> values;
  ann._loop.call([&] {
    for (auto it = ann.root()._elem_coll.begin(); it != ann.root()._elem_coll.end(); ++it) {
      values.push_back(it->_value);
    }
  });
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::int64_t>{11, 22}));
  EXPECT_FALSE(cap.contains("does not run on the server's document"));
  // A later set of the element made offline is no collision.
  ann.session([](TestRoot &root) {
    for (auto it = root._elem_coll.begin(); it != root._elem_coll.end(); ++it) {
      if (it->_value == 11) {
        it->_value = 33;
      }
    }
  });
  ASSERT_TRUE(kiv::test::wait_until([&] { return server.rev_id() == 5; }));
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(5) && bob.is_settled(5); }));
  EXPECT_EQ(ann.text(), server.text());
  EXPECT_EQ(bob.text(), server.text());
}

TEST(HostilePeer, AnEditWhoseAcknowledgementWasLostIsDroppedAfterTheReconnectAndTheNextEditSettles) {
  ServerRig server;
  ClientRig ann(server.port(), "ann");
  ann.join();
  std::atomic<int> nbr_dropped{0};
  server._transport.call([&] {
    server._transport.set_send_filter([&](const std::string &, const std::uint8_t *data, std::uint32_t size) {
      if (size != 0 && data[0] == ComLayerMsgType_SC_TX_ACK && nbr_dropped == 0) {
        ++nbr_dropped;
        return false;
      }
      return true;
    });
  });
  ann.session([](TestRoot &root) { root._count = 5; });
  ASSERT_TRUE(kiv::test::wait_until([&] { return nbr_dropped == 1; }));
  EXPECT_EQ(server.rev_id(), 2);
  EXPECT_EQ(ann.nbr_latent(), 1u);
  kiv::test::LogCapture cap;
  ann.leave();
  ann.join();
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(2); }));
  EXPECT_TRUE(cap.contains("DocumentClient::resend_latent_transactions(): Transaction"));
  EXPECT_EQ(ann.text(), server.text());
  ann.session([](TestRoot &root) { root._count = 7; });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(3); }));
  EXPECT_EQ(server.rev_id(), 3);
  EXPECT_EQ(ann.text(), server.text());
  server._transport.call([&] { server._transport.set_send_filter({}); });
}

// --- References belong to their sender -------------------------------------------

TEST(HostilePeer, AnInsertAtAnotherUsersNextReferenceIsDeniedAndThatUserEditsOn) {
  ServerRig server;
  ClientRig ann(server.port(), "ann");
  ann.join();
  ann.session([](TestRoot &root) { insert_elem(root, 1.0, 11); });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(server.rev_id()); }));
  std::int64_t coll_ref = 0;
  std::int64_t next_ref = 0;
  std::int64_t ann_elem_ref = 0;
  std::uint32_t class_id = 0;
  ann._loop.call([&] {
    coll_ref = ann.root()._elem_coll.get_ref();
    next_ref = ann.doc().use_object_manager().get_planned_ref();
    ann_elem_ref = ann.root()._elem_coll.begin()->get_ref();
    class_id = static_cast<std::uint32_t>(ann.root()._elem_coll.begin()->get_cdm()->get_class_id());
  });
  RawPeer eve(server.port());
  eve.send(hello_msg("eve", 0));
  ASSERT_TRUE(eve.wait_frames(3)); // eve's id, ann's id, the document
  const std::int64_t rev_id = server.rev_id();
  const std::int64_t eve_tx_id = TxIdGenerator(2, 0).get();
  MachineCode::Buffer tx;
  MachineCode::build_collection_insert(tx, coll_ref, next_ref, class_id);
  kiv::test::LogCapture cap;
  eve.send(com_layer_msg::encode(com_layer_msg::CsTx{eve_tx_id, tx}));
  ASSERT_TRUE(eve.wait_frames(4));
  const Bytes denial = eve.frames()[3];
  EXPECT_EQ(denial.size(), 13u);
  EXPECT_EQ(denial[0], ComLayerMsgType_SC_TX_DENY);
  EXPECT_TRUE(cap.contains("past what user 1 has made; refused."));
  EXPECT_EQ(server.rev_id(), rev_id);
  // Ann's next insert takes that reference, and everyone agrees.
  ann.session([](TestRoot &root) { insert_elem(root, 2.0, 22); });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(rev_id + 1); }));
  EXPECT_EQ(ann.text(), server.text());
  server.call([&](DocumentServer &s) { EXPECT_NE(s.get_object(next_ref), nullptr); });

  // Re-creating an element another user made before (the undo of its erase)
  // is no forgery.
  ann.session([&](TestRoot &root) {
    auto it = root._elem_coll.begin();
    while (it != root._elem_coll.end() && it->get_ref() != ann_elem_ref) {
      ++it;
    }
    ASSERT_NE(it, root._elem_coll.end());
    root._elem_coll.erase(it);
  });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(rev_id + 2); }));
  MachineCode::Buffer again;
  MachineCode::build_collection_insert(again, coll_ref, ann_elem_ref, class_id);
  eve.send(com_layer_msg::encode(com_layer_msg::CsTx{TxIdGenerator(2, 0).get() + 1, again}));
  ASSERT_TRUE(eve.wait_frames(7)); // ann's insert and erase relayed, then the answer
  EXPECT_EQ(eve.frames()[6][0], ComLayerMsgType_SC_TX_ACK);
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(rev_id + 3); }));
  EXPECT_EQ(ann.text(), server.text());
}

// --- Logging from peers ---------------------------------------------------------------

// The number in "<who>: N more errors from "<link>" were not logged.", summed
// over the captured lines; whole lines of link are counted in nbr_whole.
std::uint64_t nbr_held(const kiv::test::LogCapture &cap, const std::string &link, std::uint64_t &nbr_whole) {
  std::uint64_t held = 0;
  nbr_whole = 0;
  const std::string tail = " more errors from \"" + link + "\" were not logged.";
  for (const auto &line : cap.lines()) {
    const std::size_t pos = line.text.find(tail);
    if (pos != std::string::npos) {
      const std::size_t start = line.text.rfind(' ', pos - 1) + 1;
      held += std::stoull(line.text.substr(start, pos - start));
    } else if (line.text.find("from \"" + link + "\"") != std::string::npos) {
      ++nbr_whole;
    }
  }
  return held;
}

TEST(HostilePeer, JunkFromOneLinkCannotSilenceTheLog) {
  ServerRig server;
  kiv::test::LogCapture cap;
  constexpr std::size_t nbr_junk = 100000;
  {
    RawPeer junk(server.port());
    // Each frame a message type no client sends.
    Bytes frames;
    for (std::size_t i = 0; i < nbr_junk; ++i) {
      frames.insert(frames.end(), {0, 0, 0, 1, 9});
    }
    junk.send_raw(frames);
    ASSERT_TRUE(server.wait_received(nbr_junk));
  }
  RawPeer forger(server.port());
  forger.send(hello_msg("mallory", 0));
  ASSERT_TRUE(forger.wait_frames(2));
  // A transaction under another user's id.
  forger.send(com_layer_msg::encode(com_layer_msg::CsTx{TxIdGenerator(7, 0).get(), {}}));
  ASSERT_TRUE(forger.wait_frames(3));
  EXPECT_TRUE(cap.contains("from \"client-2\" (user 1) names user 7; refused."));
  // The junk link's lines: the first ones whole, the rest counted once it
  // closed.
  std::uint64_t nbr_whole = 0;
  ASSERT_TRUE(kiv::test::wait_until([&] { return nbr_held(cap, "client-1", nbr_whole) + nbr_whole == nbr_junk; }));
  EXPECT_LT(nbr_whole, nbr_junk / 100);
}

// --- One document size limit ---------------------------------------------------------

TEST(HostilePeer, AStoredDocumentPastWhatAClientTakesIsNotLoaded) {
  ServerRig server;
  const std::string before = server.text();
  std::string text = before;
  text.insert(text.find('\n') + 1, std::string(DocumentServer::MAX_DOCUMENT_SIZE, ' '));
  kiv::test::LogCapture cap;
  int rc = 0;
  server.call([&](DocumentServer &s) {
    rc = s.read_mem(reinterpret_cast<const std::uint8_t *>(text.data()), static_cast<std::uint32_t>(text.size()));
  });
  EXPECT_EQ(rc, Err_FILE_TOO_LONG);
  EXPECT_TRUE(cap.contains("DocumentServer::read_mem(): The document of"));
  EXPECT_EQ(server.text(), before);
}

TEST(HostilePeer, ATransactionTakingTheDocumentPastTheSizeLimitIsDeniedAndTheReplicasStayEqual) {
  std::size_t empty_size = 0;
  {
    ServerRig probe;
    empty_size = probe.text().size();
  }
  // A few KiB of room: one element fits, two hundred do not.
  const auto limit = static_cast<std::uint32_t>(empty_size + 2048);
  ServerRig server(limit);
  ClientRig ann(server.port(), "ann");
  ann.join();
  RawPeer eve(server.port());
  eve.send(hello_msg("eve", 0));
  ASSERT_TRUE(eve.wait_frames(3)); // eve's id, ann's id, the document
  const std::uint32_t class_id = static_cast<std::uint32_t>(ClassDescription<TestElem>::use().get_class_id());
  const std::int64_t nbr_ref = ClassDescription<TestElem>::use().get_nbr_ref();
  std::int64_t coll_ref = 0;
  ann._loop.call([&] { coll_ref = ann.root()._elem_coll.get_ref(); });
  std::int64_t next_ref = SeedGenerator::get(2, 0);
  const auto inserts = [&](int n) {
    MachineCode::Buffer tx;
    for (int i = 0; i < n; ++i) {
      MachineCode::build_collection_insert(tx, coll_ref, next_ref, class_id);
      next_ref += nbr_ref;
    }
    return tx;
  };

  // Under the limit: approved.
  eve.send(com_layer_msg::encode(com_layer_msg::CsTx{TxIdGenerator(2, 0).get(), inserts(1)}));
  ASSERT_TRUE(eve.wait_frames(4));
  EXPECT_EQ(eve.frames()[3][0], ComLayerMsgType_SC_TX_ACK);
  const std::int64_t rev_id = server.rev_id();
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(rev_id); }));
  const std::string before = server.text();
  EXPECT_LE(before.size(), limit);

  // Past it: denied, logged, undone.
  kiv::test::LogCapture cap;
  const std::int64_t big_tx_id = TxIdGenerator(2, 0).get() + 1;
  eve.send(com_layer_msg::encode(com_layer_msg::CsTx{big_tx_id, inserts(200)}));
  ASSERT_TRUE(eve.wait_frames(5));
  const Bytes denial = eve.frames()[4];
  EXPECT_EQ(denial.size(), 13u);
  EXPECT_EQ(denial[0], ComLayerMsgType_SC_TX_DENY);
  EXPECT_TRUE(cap.contains("DocumentServer::receive(): Transaction " + std::to_string(big_tx_id) +
                           " from \"client-2\" (user 2) would take the document past " + std::to_string(limit) +
                           " bytes; refused."));
  EXPECT_EQ(server.rev_id(), rev_id);
  EXPECT_EQ(server.text(), before);
  // The listener heard nothing of it and equals the server; its own edits go on.
  ann.session([](TestRoot &root) { root._count = 9; });
  ASSERT_TRUE(kiv::test::wait_until([&] { return ann.is_settled(rev_id + 1); }));
  EXPECT_EQ(ann.text(), server.text());
}

} // namespace
