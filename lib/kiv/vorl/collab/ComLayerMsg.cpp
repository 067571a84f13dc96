#include "kiv/vorl/collab/ComLayerMsg.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"

namespace kiv::vorl::com_layer_msg {

namespace {

using kiv::util::BinaryStreamInput;
using kiv::util::BinaryStreamOutput;

// The count and the bytes of a message's last field.
void write_tail(BinaryStreamOutput &out, View tail) {
  out.write(static_cast<std::uint32_t>(tail.size()));
  if (!tail.empty()) {
    out.write(tail.data(), static_cast<std::uint32_t>(tail.size()));
  }
}

// The count, which must name exactly the bytes left, and those bytes.
bool read_tail(BinaryStreamInput &in, View &tail, std::uint32_t *declared_size_ptr) {
  std::uint32_t n = 0;
  const bool count_flag = in.read(n) == 0;
  if (declared_size_ptr != nullptr) {
    *declared_size_ptr = n;
  }
  if (!count_flag || n != in.size()) {
    return false;
  }
  const std::uint8_t *ptr = nullptr;
  if (n != 0 && in.read(ptr, n) != 0) {
    return false;
  }
  tail = View(ptr, n);
  return true;
}

} // namespace

Bytes encode(const CsTx &msg) {
  Bytes bytes;
  bytes.reserve(CsTx::HEAD_SIZE + msg._tx.size());
  BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint8_t>(CsTx::TYPE));
  out.write(msg._tx_id);
  write_tail(out, msg._tx);
  return bytes;
}

Bytes encode(const CsCtl &msg) {
  Bytes bytes;
  bytes.reserve(CsCtl::HEAD_SIZE + msg._payload.size());
  BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint8_t>(CsCtl::TYPE));
  out.write(msg._ctl_type);
  write_tail(out, msg._payload);
  return bytes;
}

Bytes encode(const ScTxExt &msg) {
  Bytes bytes;
  bytes.reserve(ScTxExt::HEAD_SIZE + msg._tx.size());
  BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint8_t>(ScTxExt::TYPE));
  out.write(msg._tx_id);
  out.write(msg._rev_id);
  write_tail(out, msg._tx);
  return bytes;
}

Bytes encode(const ScTxAck &msg) {
  Bytes bytes;
  bytes.reserve(ScTxAck::HEAD_SIZE);
  BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint8_t>(ScTxAck::TYPE));
  out.write(msg._tx_id);
  out.write(msg._rev_id);
  return bytes;
}

Bytes encode(const ScTxDeny &msg) {
  Bytes bytes;
  bytes.reserve(ScTxDeny::HEAD_SIZE + msg._report.size());
  BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint8_t>(ScTxDeny::TYPE));
  out.write(msg._tx_id);
  write_tail(out, msg._report);
  return bytes;
}

Bytes encode(const ScCtl &msg) {
  Bytes bytes;
  bytes.reserve(ScCtl::HEAD_SIZE + msg._payload.size());
  BinaryStreamOutput out(bytes);
  out.write(static_cast<std::uint8_t>(ScCtl::TYPE));
  out.write(msg._ctl_type);
  write_tail(out, msg._payload);
  return bytes;
}

bool decode(BinaryStreamInput &in, CsTx &msg, std::uint32_t *declared_size_ptr) {
  if (declared_size_ptr != nullptr) {
    *declared_size_ptr = 0;
  }
  return in.read(msg._tx_id) == 0 && read_tail(in, msg._tx, declared_size_ptr);
}

bool decode(BinaryStreamInput &in, CsCtl &msg, std::uint32_t *declared_size_ptr) {
  if (declared_size_ptr != nullptr) {
    *declared_size_ptr = 0;
  }
  return in.read(msg._ctl_type) == 0 && read_tail(in, msg._payload, declared_size_ptr);
}

bool decode(BinaryStreamInput &in, ScTxExt &msg) {
  return in.read(msg._tx_id) == 0 && in.read(msg._rev_id) == 0 && read_tail(in, msg._tx, nullptr);
}

bool decode(BinaryStreamInput &in, ScTxAck &msg) {
  return in.read(msg._tx_id) == 0 && in.read(msg._rev_id) == 0 && in.empty();
}

bool decode(BinaryStreamInput &in, ScTxDeny &msg) {
  return in.read(msg._tx_id) == 0 && read_tail(in, msg._report, nullptr);
}

bool decode(BinaryStreamInput &in, ScCtl &msg) {
  return in.read(msg._ctl_type) == 0 && read_tail(in, msg._payload, nullptr);
}

} // namespace kiv::vorl::com_layer_msg
