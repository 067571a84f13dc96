#include "SessionRig.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/tx/TransactionsManager.h"
#include "test_support/Wait.h"

#include <gtest/gtest.h>

#include <span>

namespace kiv::vorl::test {

std::vector<std::uint8_t> hello_msg(const std::string &name, std::int64_t rev_id) {
  std::vector<std::uint8_t> payload;
  kiv::util::BinaryStreamOutput out(payload);
  out.write(name);
  out.write(rev_id);
  return com_layer_msg::encode(com_layer_msg::CsCtl{StdCtlMsg_HELLO, payload});
}

int server_receive(DocumentServer &server, const std::string &client, const std::vector<std::uint8_t> &msg) {
  kiv::util::BinaryStreamInput in(msg.data(), static_cast<std::uint32_t>(msg.size()));
  return server.receive(client, in);
}

using Bytes = std::vector<std::uint8_t>;

ServerRig::ServerRig(std::uint32_t max_document_size) {
  declare_test_schema();
  _transport.call([&] { _server = std::make_unique<DocumentServer>(_transport, max_document_size); });
}

ServerRig::~ServerRig() {
  _transport.stop();
  _server.reset();
}

void ServerRig::call(const std::function<void(DocumentServer &)> &fn) {
  _transport.call([&] { fn(*_server); });
}

std::int64_t ServerRig::rev_id() {
  std::int64_t rev_id = 0;
  call([&](DocumentServer &server) { rev_id = server.get_rev_id(); });
  return rev_id;
}

std::string ServerRig::text() {
  Bytes bytes;
  call([&](DocumentServer &server) { EXPECT_EQ(server.write_mem_no_comp(bytes), 0); });
  return std::string(bytes.begin(), bytes.end());
}

std::vector<int> ServerRig::receive_results() {
  std::vector<int> results;
  _transport.call([&] { results = _transport.use_receive_results(); });
  return results;
}

bool ServerRig::wait_received(std::size_t n) {
  return kiv::test::wait_until([&] { return receive_results().size() >= n; });
}

ClientRig::ClientRig(std::uint16_t port, const std::string &user_name) : _layer(port), _user_name(user_name) {
  EXPECT_EQ(_layer.run(), 0);
  _loop.call([&] {
    _master = std::make_unique<DocumentClientMaster>(_session_manager, _layer, _user_name);
    _slot = DocumentClientMasterSlot::create(*_master, 0);
    _master->add(*_slot);
    _master->notify_slots_added();
    _master->init();
  });
}

ClientRig::~ClientRig() {
  _loop.call([&] {
    _master->disconnect();
    _master->restore();
    _master->remove(*_slot);
    _slot.reset();
    _master.reset();
  });
  _layer.stop();
}

void ClientRig::join() {
  int rc = -1;
  _loop.call([&] { rc = _master->connect(); });
  ASSERT_EQ(rc, 0) << _user_name;
  ASSERT_TRUE(kiv::test::wait_until([&] { return is_ready(); })) << _user_name << " never got the document";
}

void ClientRig::leave() {
  _loop.call([&] { _master->disconnect(); });
}

bool ClientRig::is_ready() {
  bool ready_flag = false;
  _loop.call([&] { ready_flag = doc().is_ready(); });
  return ready_flag;
}

bool ClientRig::is_settled(std::int64_t rev_id) {
  bool settled_flag = false;
  _loop.call([&] {
    const TransactionsManager *const tm_ptr = doc().get_transactions_manager();
    settled_flag = doc().is_ready() && tm_ptr != nullptr && !tm_ptr->has_latent_transactions() &&
                   doc().get_rev_id() == rev_id;
  });
  return settled_flag;
}

std::string ClientRig::text() {
  Bytes bytes;
  _loop.call([&] {
    const auto bytes_sptr = doc().write_document();
    ASSERT_NE(bytes_sptr.get(), nullptr);
    Bytes inflated;
    std::span<const std::uint8_t> text;
    ASSERT_EQ(unwrap_zlib_document(*bytes_sptr, MAX_ZLIB_DOCUMENT_SIZE, "test", inflated, text), ZlibFault::none);
    bytes.assign(text.begin(), text.end());
  });
  return std::string(bytes.begin(), bytes.end());
}

std::int64_t ClientRig::master_rev_id() {
  std::int64_t rev_id = 0;
  _loop.call([&] { rev_id = _master->get_rev_id(); });
  return rev_id;
}

std::size_t ClientRig::nbr_latent() {
  std::size_t n = 0;
  _loop.call([&] { n = doc().get_transactions_manager()->get_transaction_list().size(); });
  return n;
}

void ClientRig::session(const std::function<void(TestRoot &)> &edit, bool revert_flag) {
  _loop.call([&] { run_session(edit, revert_flag); });
}

void ClientRig::run_session(const std::function<void(TestRoot &)> &edit, bool revert_flag) {
  TxSessionGuard guard(doc());
  ASSERT_TRUE(guard.start()) << _user_name;
  edit(root());
  doc().notify_post_user_inputs_tasks();
  if (revert_flag) {
    guard.revert();
  } else {
    guard.commit();
  }
  doc().notify_post_user_inputs_tasks();
}

} // namespace kiv::vorl::test
