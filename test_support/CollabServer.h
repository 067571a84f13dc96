#pragma once

// A collaboration server for tests above the document model: the project's
// document server behind the session link's server end on 127.0.0.1 (a
// kernel port), one session and secret, seeded from a document. Knobs
// reach the client's failure paths. Linked through kiv_test_collab.

#include "kiv/tessor/collab/ComLayerServerTcp.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiv::vorl {
class DocumentServer;
}

namespace kiv::test {

class CollabServer {
public:
  // seed: a document as the project's writer wrote it (empty: the schema's
  // new document). The schema must be declared before.
  CollabServer(std::string session, std::string secret, const std::vector<std::uint8_t> &seed = {});
  ~CollabServer();
  CollabServer(const CollabServer &) = delete;
  CollabServer &operator=(const CollabServer &) = delete;

  std::uint16_t port() const { return _transport.get_port(); }
  const std::string &session() const { return _session; }
  const std::string &secret() const { return _secret; }
  // Ends the server: every client's link closes.
  void stop();

  // Runs fn on the server's thread.
  void call(const std::function<void(kiv::vorl::DocumentServer &)> &fn);
  // The server's document as plain text.
  std::string text();
  // Accepted clients, by link name.
  std::vector<std::string> clients();

  // Knobs.
  void refuse(bool refuse_flag) { _transport.set_refuse(refuse_flag); }
  void go_silent(bool silent_flag) { _transport.set_keep_alive(!silent_flag); }
  void close_after(int nbr_msg) { _transport.set_close_after(nbr_msg); }
  void write_in_pieces(std::size_t size) { _transport.set_write_piece(size); }
  void send_crafted(const std::string &client, const std::vector<std::uint8_t> &bytes);
  kiv::tessor::collab::ComLayerServerTcp &transport() { return _transport; }

private:
  std::string _session;
  std::string _secret;
  kiv::tessor::collab::ComLayerServerTcp _transport;
  std::unique_ptr<kiv::vorl::DocumentServer> _server_aptr;
};

} // namespace kiv::test
