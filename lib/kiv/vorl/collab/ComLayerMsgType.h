#pragma once

#include <cstdint>

namespace kiv::vorl {

// First byte of every message between a client's transport and the server.
enum ComLayerMsgType : std::uint8_t {
  ComLayerMsgType_CS_TX = 0,       // client to server: transaction
  ComLayerMsgType_CS_CTL = 1,      // client to server: control message
  ComLayerMsgType_SC_TX_EXT = 2,   // server to client: another user's transaction
  ComLayerMsgType_SC_TX_ACK = 3,   // server to client: own transaction approved
  ComLayerMsgType_SC_TX_DENY = 4,  // server to client: own transaction refused
  ComLayerMsgType_SC_CTL = 5,      // server to client: control message
  TOTAL_ComLayerMsgType_NBR = 6,
};

} // namespace kiv::vorl
