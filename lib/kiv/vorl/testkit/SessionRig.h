#pragma once

// A collaboration session for tests: our document server on the TCP test
// transport's thread, and users' programs, each a client master with its
// NORMAL slot on its own run-loop thread. Also a server transport that only
// keeps what the server sends, for tests that drive the server by hand.

#include "TcpTestTransport.h"
#include "TestSchema.h"

#include "kiv/task/test/LoopThread.h"
#include "kiv/vorl/collab/ComLayerServer.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/collab/DocumentServer.h"
#include "kiv/vorl/collab/SessionManagerMemory.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::vorl::test {

// A client's HELLO frame (CS_CTL) as the client master greets the server.
std::vector<std::uint8_t> hello_msg(const std::string &name, std::int64_t rev_id = 0);
// Hands one client frame to the server as its transport would.
int server_receive(DocumentServer &server, const std::string &client, const std::vector<std::uint8_t> &msg);

// The document server on the transport's thread, with the test schema.
class ServerRig {
public:
  explicit ServerRig(std::uint32_t max_document_size = DocumentServer::MAX_DOCUMENT_SIZE);
  // The transport's thread ends first: it may still be telling the server
  // about links that closed.
  ~ServerRig();

  std::uint16_t port() const { return _transport.get_port(); }
  // Runs fn on the server's thread.
  void call(const std::function<void(DocumentServer &)> &fn);
  std::int64_t rev_id();
  // The server's document as plain text.
  std::string text();
  std::vector<int> receive_results();
  // Waits until the server has handled n messages in all.
  bool wait_received(std::size_t n);

  TcpTestServer _transport;
  std::unique_ptr<DocumentServer> _server;
};

// One user's program: a client master and its NORMAL slot on one run-loop
// thread, over the TCP test layer.
class ClientRig {
public:
  ClientRig(std::uint16_t port, const std::string &user_name);
  ~ClientRig();

  // Connects and waits until the server's document is in.
  void join();
  void leave();
  bool is_ready();
  // No latent transaction and the server's revision.
  bool is_settled(std::int64_t rev_id);
  // The approved state as plain text, as the server writes it.
  std::string text();
  std::int64_t master_rev_id();
  std::size_t nbr_latent();
  // Runs edit inside one committed session (reverted when revert_flag).
  void session(const std::function<void(TestRoot &)> &edit, bool revert_flag = false);
  // The same, on the rig's thread already.
  void run_session(const std::function<void(TestRoot &)> &edit, bool revert_flag);
  DocumentClient &doc() { return *_slot->get_document_ptr(); }
  TestRoot &root() { return *dynamic_cast<TestRoot *>(doc().get_root()); }

  kiv::task::test::LoopThread<> _loop;
  TcpTestClientLayer _layer;
  std::string _user_name;
  SessionManagerMemory _session_manager;
  std::unique_ptr<DocumentClientMaster> _master;
  std::unique_ptr<DocumentClientMasterSlot> _slot;
};

// A server transport that keeps what the server sends.
class KeepingComLayer : public ComLayerServer {
public:
  struct Sent {
    std::string _client;
    std::vector<std::uint8_t> _bytes;
  };
  std::vector<Sent> _sent;

protected:
  void do_bind(ComLayerServerListener &) override {}
  void do_send(const std::string &client, const std::uint8_t *data, std::uint32_t size) override {
    _sent.push_back(Sent{client, std::vector<std::uint8_t>(data, data + size)});
  }
  void do_broadcast(const std::uint8_t *, std::uint32_t) override {}
  void do_broadcast(const std::string &, const std::uint8_t *, std::uint32_t) override {}
};

} // namespace kiv::vorl::test
