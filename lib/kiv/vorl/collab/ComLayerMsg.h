#pragma once

// The six messages between a client's transport and the server: the one
// home of their byte form. Every integer is big-endian; a message is one
// transport frame (the transport carries its length).
//
//  type | message     | fields after the type byte                        | bytes
//  -----+-------------+---------------------------------------------------+--------
//   0   | CS_TX       | int64 tx id, uint32 n, n bytes transaction        | 13 + n
//   1   | CS_CTL      | uint32 control type, uint32 n, n bytes payload    |  9 + n
//   2   | SC_TX_EXT   | int64 tx id, int64 rev id, uint32 n, n bytes tx   | 21 + n
//   3   | SC_TX_ACK   | int64 tx id, int64 rev id                         | 17
//   4   | SC_TX_DENY  | int64 tx id, uint32 n, n bytes validation report  | 13 + n
//   5   | SC_CTL      | uint32 control type, uint32 n, n bytes payload    |  9 + n
//
// CS_: client to server, SC_: server to client (ComLayerMsgType). The count
// n must reach exactly to the end of the message: a decoder refuses a
// message that stops short, whose count lies, or that has bytes past its
// last field, and leaves the logging to its caller, which knows the sender.
// The control payloads (StdCtlMsg) are opaque here.

#include "kiv/vorl/collab/ComLayerMsgType.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
} // namespace kiv::util

namespace kiv::vorl::com_layer_msg {

using Bytes = std::vector<std::uint8_t>;
// A view of bytes inside the decoded message (or of the encoder's input).
using View = std::span<const std::uint8_t>;

// Field sizes; each message's HEAD_SIZE is its fixed part, type byte included.
inline constexpr std::uint32_t TYPE_SIZE = 1;
inline constexpr std::uint32_t COUNT_SIZE = 4;
inline constexpr std::uint32_t ID_SIZE = 8;

struct CsTx {
  static constexpr ComLayerMsgType TYPE = ComLayerMsgType_CS_TX;
  static constexpr std::uint32_t HEAD_SIZE = TYPE_SIZE + ID_SIZE + COUNT_SIZE;
  std::int64_t _tx_id = 0;
  View _tx;
};

struct CsCtl {
  static constexpr ComLayerMsgType TYPE = ComLayerMsgType_CS_CTL;
  static constexpr std::uint32_t HEAD_SIZE = TYPE_SIZE + COUNT_SIZE + COUNT_SIZE;
  std::uint32_t _ctl_type = 0;
  View _payload;
};

struct ScTxExt {
  static constexpr ComLayerMsgType TYPE = ComLayerMsgType_SC_TX_EXT;
  static constexpr std::uint32_t HEAD_SIZE = TYPE_SIZE + ID_SIZE + ID_SIZE + COUNT_SIZE;
  std::int64_t _tx_id = 0;
  std::int64_t _rev_id = 0;
  View _tx;
};

struct ScTxAck {
  static constexpr ComLayerMsgType TYPE = ComLayerMsgType_SC_TX_ACK;
  static constexpr std::uint32_t HEAD_SIZE = TYPE_SIZE + ID_SIZE + ID_SIZE;
  std::int64_t _tx_id = 0;
  std::int64_t _rev_id = 0;
};

struct ScTxDeny {
  static constexpr ComLayerMsgType TYPE = ComLayerMsgType_SC_TX_DENY;
  static constexpr std::uint32_t HEAD_SIZE = TYPE_SIZE + ID_SIZE + COUNT_SIZE;
  std::int64_t _tx_id = 0;
  View _report;
};

struct ScCtl {
  static constexpr ComLayerMsgType TYPE = ComLayerMsgType_SC_CTL;
  static constexpr std::uint32_t HEAD_SIZE = TYPE_SIZE + COUNT_SIZE + COUNT_SIZE;
  std::uint32_t _ctl_type = 0;
  View _payload;
};

// The whole message, type byte first.
Bytes encode(const CsTx &msg);
Bytes encode(const CsCtl &msg);
Bytes encode(const ScTxExt &msg);
Bytes encode(const ScTxAck &msg);
Bytes encode(const ScTxDeny &msg);
Bytes encode(const ScCtl &msg);

// From a reader standing just past the type byte; the views point into the
// reader's bytes. True when the fields fill the rest exactly, the reader then
// at the end. On false the reader stands past the last field it could read
// (the count, for a count that lies), so that its caller can log what is
// left; declared_size (when given) holds the count read, else 0.
bool decode(kiv::util::BinaryStreamInput &in, CsTx &msg, std::uint32_t *declared_size_ptr = nullptr);
bool decode(kiv::util::BinaryStreamInput &in, CsCtl &msg, std::uint32_t *declared_size_ptr = nullptr);
bool decode(kiv::util::BinaryStreamInput &in, ScTxExt &msg);
bool decode(kiv::util::BinaryStreamInput &in, ScTxAck &msg);
bool decode(kiv::util::BinaryStreamInput &in, ScTxDeny &msg);
bool decode(kiv::util::BinaryStreamInput &in, ScCtl &msg);

} // namespace kiv::vorl::com_layer_msg
