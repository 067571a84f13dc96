#include "kiv/vorl/collab/PostManClientBase.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/vorl/collab/ComLayerClient.h"
#include "kiv/vorl/collab/ComLayerMsg.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "kiv/vorl/tx/ValidationReportReader.h"

#include <memory>

namespace kiv::vorl {

namespace {

using Bytes = std::vector<std::uint8_t>;

DataMaster to_data_master(Bytes bytes) {
  auto bytes_aptr = std::make_unique<Bytes>(std::move(bytes));
  DataMaster data;
  data.assign(bytes_aptr);
  return data;
}

com_layer_msg::View view_of(const DataMaster &data) { return {data.data(), data.size()}; }

// A decoded field as a view of the message it came in.
DataMaster sub_of(const DataMaster &message, com_layer_msg::View view) {
  const std::uint32_t offset =
      view.empty() ? message.size() : static_cast<std::uint32_t>(view.data() - message.data());
  return message.subdata(offset, static_cast<std::uint32_t>(view.size()));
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
  _com_layer.send(to_data_master(com_layer_msg::encode(com_layer_msg::CsTx{desc.get_tx_id(), view_of(tx)})));
}

void PostManClientBase::send_ctl_msg(std::uint32_t type, const DataMaster &payload, const MsgRouting & /*routing*/) {
  _com_layer.send(to_data_master(com_layer_msg::encode(com_layer_msg::CsCtl{type, view_of(payload)})));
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
    KIV_LOG_ERR("PostManClientBase::receive(): Malformed message of type %1% (%2% bytes) dropped.",
                static_cast<int>(msg_type), message.size());
  }
}

bool PostManClientBase::process_sc_tx_ext(const DataMaster &message, kiv::util::BinaryStreamInput &in) {
  com_layer_msg::ScTxExt msg;
  if (!com_layer_msg::decode(in, msg)) {
    return false;
  }
  _master.incoming_transaction(sub_of(message, msg._tx), msg._tx_id, msg._rev_id);
  return true;
}

bool PostManClientBase::process_sc_tx_ack(kiv::util::BinaryStreamInput &in) {
  com_layer_msg::ScTxAck msg;
  if (!com_layer_msg::decode(in, msg)) {
    return false;
  }
  _master.transaction_approved(msg._tx_id, msg._rev_id);
  return true;
}

bool PostManClientBase::process_sc_tx_deny(const DataMaster &message, kiv::util::BinaryStreamInput &in) {
  com_layer_msg::ScTxDeny msg;
  if (!com_layer_msg::decode(in, msg)) {
    return false;
  }
  const DataMaster report = sub_of(message, msg._report);
  if (!report.empty()) {
    ValidationReportReader(report).trace();
  }
  _master.transaction_refused(msg._tx_id);
  return true;
}

bool PostManClientBase::process_sc_ctl(const DataMaster &message, kiv::util::BinaryStreamInput &in) {
  com_layer_msg::ScCtl msg;
  if (!com_layer_msg::decode(in, msg)) {
    return false;
  }
  _master.incoming_ctl_msg(msg._ctl_type, sub_of(message, msg._payload));
  return true;
}

void PostManClientBase::do_notify_connecting() { _master.notify_connecting(); }

void PostManClientBase::do_notify_connected() { _master.notify_connected(); }

void PostManClientBase::do_notify_disconnected() { _master.notify_disconnected(); }

} // namespace kiv::vorl
