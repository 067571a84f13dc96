#include "ServerKit.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"
#include "kiv/vorl/file/ZlibEnvelope.h"

namespace kiv::vorl::fuzz {

int receive(DocumentServer &server, const std::string &client, const Bytes &msg) {
  return test::server_receive(server, client, msg);
}

Bytes hello_msg(const std::string &name) { return test::hello_msg(name); }

void deliver(test::TestClient &client, const Bytes &msg) {
  if (msg.empty()) {
    return;
  }
  kiv::util::BinaryStreamInput in(msg.data() + 1, static_cast<std::uint32_t>(msg.size() - 1));
  switch (msg[0]) {
  case ComLayerMsgType_SC_TX_EXT: {
    com_layer_msg::ScTxExt m;
    if (com_layer_msg::decode(in, m)) {
      client.incoming_transaction(test::data_of(Bytes(m._tx.begin(), m._tx.end())), m._tx_id, m._rev_id);
    }
    break;
  }
  case ComLayerMsgType_SC_TX_ACK: {
    com_layer_msg::ScTxAck m;
    if (com_layer_msg::decode(in, m)) {
      client.transaction_approved(m._tx_id, m._rev_id);
    }
    break;
  }
  case ComLayerMsgType_SC_TX_DENY: {
    com_layer_msg::ScTxDeny m;
    if (com_layer_msg::decode(in, m)) {
      client.transaction_refused(m._tx_id);
    }
    break;
  }
  case ComLayerMsgType_SC_CTL: {
    com_layer_msg::ScCtl m;
    if (com_layer_msg::decode(in, m)) {
      client.incoming_ctl_msg(m._ctl_type, test::data_of(Bytes(m._payload.begin(), m._payload.end())));
    }
    break;
  }
  default:
    break;
  }
}

std::string server_text(DocumentServer &server) {
  Bytes text;
  if (server.write_mem_no_comp(text) != 0) {
    return {};
  }
  return std::string(text.begin(), text.end());
}

std::string client_text(test::TestClient &client) {
  const auto stored = client.write_document();
  Bytes inflated;
  std::span<const std::uint8_t> text;
  if (stored.get() == nullptr ||
      unwrap_zlib_document({stored->data(), stored->size()}, MAX_ZLIB_DOCUMENT_SIZE, "fuzz", inflated, text) !=
          ZlibFault::none) {
    return {};
  }
  return std::string(text.begin(), text.end());
}

} // namespace kiv::vorl::fuzz
