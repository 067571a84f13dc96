#include "test_support/CollabServer.h"

#include "kiv/vorl/collab/DocumentServer.h"

#include <gtest/gtest.h>

namespace kiv::test {

CollabServer::CollabServer(std::string session, std::string secret, const std::vector<std::uint8_t> &seed)
    : _session(std::move(session)), _secret(std::move(secret)), _transport(_session, _secret) {
  EXPECT_EQ(0, _transport.start());
  _transport.call([&] {
    _server_aptr = std::make_unique<kiv::vorl::DocumentServer>(_transport);
    if (!seed.empty()) {
      EXPECT_EQ(0, _server_aptr->read_mem(seed.data(), std::uint32_t(seed.size())));
    }
  });
}

CollabServer::~CollabServer() {
  stop();
  _server_aptr.reset();
}

void CollabServer::stop() { _transport.stop(); }

void CollabServer::call(const std::function<void(kiv::vorl::DocumentServer &)> &fn) {
  _transport.call([&] { fn(*_server_aptr); });
}

std::string CollabServer::text() {
  std::vector<std::uint8_t> bytes;
  call([&](kiv::vorl::DocumentServer &server) { EXPECT_EQ(0, server.write_mem_no_comp(bytes)); });
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> CollabServer::clients() {
  std::vector<std::string> names;
  _transport.call([&] { names = _transport.get_clients(); });
  return names;
}

void CollabServer::send_crafted(const std::string &client, const std::vector<std::uint8_t> &bytes) {
  _transport.call([&] { _transport.send_raw(client, bytes); });
}

} // namespace kiv::test
