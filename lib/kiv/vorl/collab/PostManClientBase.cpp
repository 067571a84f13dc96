#include "kiv/vorl/collab/PostManClientBase.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/ComLayerClient.h"
#include "kiv/vorl/collab/ComLayerMsgType.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "kiv/vorl/tx/ValidationReportReader.h"

#include <memory>

namespace kiv::vorl {

namespace {

using Bytes = std::vector<std::uint8_t>;

DataMaster to_data_master(std::unique_ptr<Bytes> &bytes_aptr) {
  DataMaster data;
  data.assign(bytes_aptr);
  return data;
}

// The n bytes that must end the message, as a view of it; false when the
// count and the bytes left disagree.
bool read_tail(const DataMaster &message, kiv::util::BinaryStreamInput &in, DataMaster &tail) {
  std::uint32_t n = 0;
  if (in.read(n) != 0 || n != in.size()) {
    return false;
  }
  tail = message.subdata(in.tell(), n);
  return true;
}

} // namespace

PostManClientBase::PostManClientBase(ComLayerClient &com_layer, DocumentClientMaster &master,
                                     const std::string &user_name)
    : _com_layer(com_layer), _master(master), _user_name(user_name) {
  _com_layer.bind(*this);
}

PostManClientBase::~PostManClientBase() { _com_layer.unbind(); }

void PostManClientBase::connect() { _com_layer.connect(); }

void PostManClientBase::disconnect() { _com_layer.disconnect(); }

void PostManClientBase::send(const DataMaster &tx, const TxDesc &desc, const MsgRouting & /*routing*/) {
  auto bytes_aptr = std::make_unique<Bytes>();
  bytes_aptr->reserve(1 + 8 + 4 + tx.size());
  kiv::util::BinaryStreamOutput out(*bytes_aptr);
  out.write(static_cast<std::uint8_t>(ComLayerMsgType_CS_TX));
  out.write(desc.get_tx_id());
  out.write(tx.size());
  out.write(tx.data(), tx.size());
  _com_layer.send(to_data_master(bytes_aptr));
}

void PostManClientBase::send_ctl_msg(std::uint32_t type, const DataMaster &payload, const MsgRouting & /*routing*/) {
  auto bytes_aptr = std::make_unique<Bytes>();
  bytes_aptr->reserve(1 + 4 + 4 + payload.size());
  kiv::util::BinaryStreamOutput out(*bytes_aptr);
  out.write(static_cast<std::uint8_t>(ComLayerMsgType_CS_CTL));
  out.write(type);
  out.write(payload.size());
  out.write(payload.data(), payload.size());
  _com_layer.send(to_data_master(bytes_aptr));
}

void PostManClientBase::do_receive(const DataMaster &message) {
  if (message.empty()) {
    return;
  }
  kiv::util::BinaryStreamInput in(message.data(), message.size());
  std::uint8_t msg_type = 0;
  in.read(msg_type);
  bool ok_flag = true;
  switch (msg_type) {
  case ComLayerMsgType_SC_TX_EXT:
    ok_flag = process_sc_tx_ext(message, in);
    break;
  case ComLayerMsgType_SC_TX_ACK:
    ok_flag = process_sc_tx_ack(in);
    break;
  case ComLayerMsgType_SC_TX_DENY:
    ok_flag = process_sc_tx_deny(message, in);
    break;
  case ComLayerMsgType_SC_CTL:
    ok_flag = process_sc_ctl(message, in);
    break;
  default:
    break;
  }
  if (!ok_flag) {
    KIV_LOG_ERR("receive(): Malformed message of type %1% (%2% bytes) dropped.", static_cast<int>(msg_type),
                message.size());
  }
}

bool PostManClientBase::process_sc_tx_ext(const DataMaster &message, kiv::util::BinaryStreamInput &in) {
  std::int64_t tx_id = 0;
  std::int64_t rev_id = 0;
  DataMaster tx;
  if (in.read(tx_id) != 0 || in.read(rev_id) != 0 || !read_tail(message, in, tx)) {
    return false;
  }
  _master.incoming_transaction(tx, tx_id, rev_id);
  return true;
}

bool PostManClientBase::process_sc_tx_ack(kiv::util::BinaryStreamInput &in) {
  std::int64_t tx_id = 0;
  std::int64_t rev_id = 0;
  if (in.read(tx_id) != 0 || in.read(rev_id) != 0 || !in.empty()) {
    return false;
  }
  _master.transaction_approved(tx_id, rev_id);
  return true;
}

bool PostManClientBase::process_sc_tx_deny(const DataMaster &message, kiv::util::BinaryStreamInput &in) {
  std::int64_t tx_id = 0;
  DataMaster report;
  if (in.read(tx_id) != 0 || !read_tail(message, in, report)) {
    return false;
  }
  if (!report.empty()) {
    ValidationReportReader(report).trace();
  }
  _master.transaction_refused(tx_id);
  return true;
}

bool PostManClientBase::process_sc_ctl(const DataMaster &message, kiv::util::BinaryStreamInput &in) {
  std::uint32_t type = 0;
  DataMaster payload;
  if (in.read(type) != 0 || !read_tail(message, in, payload)) {
    return false;
  }
  _master.incoming_ctl_msg(type, payload);
  return true;
}

void PostManClientBase::do_notify_connecting() { _master.notify_connecting(); }

void PostManClientBase::do_notify_connected() { _master.notify_connected(); }

void PostManClientBase::do_notify_disconnected() { _master.notify_disconnected(); }

} // namespace kiv::vorl
