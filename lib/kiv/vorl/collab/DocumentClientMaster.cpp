#include "kiv/vorl/collab/DocumentClientMaster.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/collab/DocumentClientMasterSlot.h"
#include "kiv/vorl/file/DocumentReader.h"
#include "kiv/vorl/file/ZlibEnvelope.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/collab/SessionManagerInterface.h"
#include "kiv/vorl/tx/TxDesc.h"
#include "kiv/vorl/collab/private/StdCtlMsg.h"

#include <span>
#include <memory>
#include <stdexcept>

namespace kiv::vorl {

namespace {

kiv::task::RunLoopBase &use_current_run_loop() {
  kiv::task::RunLoopBase *const run_loop_ptr = kiv::task::RunLoopBase::get_current();
  if (run_loop_ptr == nullptr) {
    KIV_LOG_ERR("DocumentClientMaster::DocumentClientMaster(): The calling thread has no run loop.");
    throw std::runtime_error("kiv::vorl::DocumentClientMaster::DocumentClientMaster(): The calling thread has no "
                             "run loop.");
  }
  return *run_loop_ptr;
}

// The document text of data, inflated into inflated when it comes in the
// "zlib" envelope (the refusal logged). 0 or a negative Err_ code.
int unwrap_document(const DataMaster &data, std::vector<std::uint8_t> &inflated, const std::uint8_t *&text_ptr,
                    std::uint32_t &text_size) {
  std::span<const std::uint8_t> text;
  const ZlibFault fault = unwrap_zlib_document({data.data(), data.size()}, MAX_ZLIB_DOCUMENT_SIZE,
                                               "DocumentClientMaster::process_read_doc()", inflated, text);
  text_ptr = text.data();
  text_size = static_cast<std::uint32_t>(text.size());
  switch (fault) {
  case ZlibFault::none:
    return 0;
  case ZlibFault::over_limit:
    return Err_FILE_TOO_LONG;
  case ZlibFault::cut_envelope:
  case ZlibFault::less_than_declared:
    return Err_DOC_BOOTLEG;
  case ZlibFault::too_small:
  case ZlibFault::over_ratio:
  case ZlibFault::bad_stream:
  case ZlibFault::more_than_declared:
    break;
  }
  return Err_CODEC_DEFLATE;
}

} // namespace

DocumentClientMaster::DocumentClientMaster(SessionManagerInterface &session_manager, ComLayerClient &com_layer,
                                           const std::string &user_name)
    : _session_manager(session_manager), _user_name(user_name), _run_loop(use_current_run_loop()),
      _post_man(com_layer, *this, user_name) {
  _observer.bind_process<DocumentClientMaster, &DocumentClientMaster::process>(*this);
  _run_loop.add(_observer);
}

DocumentClientMaster::~DocumentClientMaster() {
  _run_loop.remove(_observer);
  _slot_list.clear();
}

void DocumentClientMaster::add(DocumentClientMasterSlot &slot) { _slot_list.push_back(SlotPtrState{&slot, SlotState_ADDED}); }

void DocumentClientMaster::remove(DocumentClientMasterSlot &slot) {
  for (auto it = _slot_list.begin(); it != _slot_list.end(); ++it) {
    if (it->_slot_ptr == &slot) {
      _slot_list.erase(it);
      break;
    }
  }
  if (_slot_list.empty()) {
    _state = State_CTORED;
  }
}

void DocumentClientMaster::notify_slots_added() { _state = State_SLOTS_ADDED; }

void DocumentClientMaster::init() {
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->init();
    entry._state = SlotState_INITED;
  }
  _state = State_INITED;
}

void DocumentClientMaster::restore() {
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->restore();
    entry._state = SlotState_ADDED;
  }
  _state = State_SLOTS_ADDED;
}

int DocumentClientMaster::connect() {
  if (_state == State_CONNECTED) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "DocumentClientMaster::connect(): Already connected.");
    return 0;
  }
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->notify_connecting();
  }
  drain_replies();
  _post_man.connect();
  Reply reply = Reply_DISCONNECTED;
  const bool answered_flag = wait_reply(reply, "connect");
  if (!answered_flag) {
    // Leave the layer disconnected, should it come up later.
    _post_man.disconnect();
  }
  if (reply != Reply_CONNECTED) {
    KIV_LOG_ERR("DocumentClientMaster::connect(): The link to the server did not come up.");
    _state = State_INITED;
    return Err_COM_DISCONNECTED;
  }
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->notify_connected();
    entry._state = SlotState_CONNECTED;
  }
  _state = State_CONNECTED;

  auto bytes_aptr = std::make_unique<Bytes>();
  kiv::util::BinaryStreamOutput out(*bytes_aptr);
  out.write(_user_name);
  out.write(_rev_id);
  DataMaster greeting;
  greeting.assign(bytes_aptr);
  send_ctl_msg(nullptr, StdCtlMsg_HELLO, greeting, MsgRouting::server());
  return 0;
}

void DocumentClientMaster::disconnect() {
  if (_state != State_CONNECTED) {
    return;
  }
  drain_replies();
  _post_man.disconnect();
  Reply reply = Reply_DISCONNECTED;
  wait_reply(reply, "disconnect");
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->notify_disconnected();
    entry._state = SlotState_INITED;
  }
  _state = State_INITED;
}

void DocumentClientMaster::write_document() {
  if (_slot_list.empty()) {
    return;
  }
  _session_manager.write_revision(_slot_list.front()._slot_ptr->write_document());
}

void DocumentClientMaster::write_document_head() {
  if (_slot_list.empty()) {
    return;
  }
  _session_manager.write_head(_slot_list.front()._slot_ptr->write_document_head());
}

void DocumentClientMaster::send(const DocumentClientMasterSlot *origin_ptr, const DataMaster &tx, const TxDesc &desc,
                                const MsgRouting &routing) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::send");
  event.push(EventType_SEND_TX);
  event.push(origin_ptr);
  event.push(tx);
  event.push(desc);
  event.push(routing);
  _observer.send(event);
}

void DocumentClientMaster::send_ctl_msg(const DocumentClientMasterSlot *origin_ptr, std::uint32_t type,
                                        const DataMaster &data, const MsgRouting &routing) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::send_ctl_msg");
  event.push(EventType_SEND_CTL_MSG);
  event.push(origin_ptr);
  event.push(type);
  event.push(data);
  event.push(routing);
  _observer.send(event);
}

void DocumentClientMaster::do_read_document(const DataMaster &data) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::read_document");
  event.push(EventType_READ_DOC);
  event.push(data);
  _observer.send(event);
}

void DocumentClientMaster::do_incoming_transaction(const DataMaster &tx, std::int64_t tx_id, std::int64_t rev_id) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::incoming_transaction");
  event.push(EventType_TX);
  event.push(tx_id);
  event.push(rev_id);
  event.push(tx);
  _observer.send(event);
}

void DocumentClientMaster::do_transaction_approved(std::int64_t tx_id, std::int64_t rev_id) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::transaction_approved");
  event.push(EventType_TX_ACK);
  event.push(tx_id);
  event.push(rev_id);
  _observer.send(event);
}

void DocumentClientMaster::do_transaction_refused(std::int64_t tx_id) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::transaction_refused");
  event.push(EventType_TX_DENY);
  event.push(tx_id);
  _observer.send(event);
}

void DocumentClientMaster::do_incoming_ctl_msg(std::uint32_t type, const DataMaster &data) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::incoming_ctl_msg");
  event.push(EventType_CTL_MSG);
  event.push(type);
  event.push(data);
  _observer.send(event);
}

void DocumentClientMaster::do_notify_connecting() {}

void DocumentClientMaster::do_notify_connected() { post_reply(Reply_CONNECTED); }

void DocumentClientMaster::do_notify_disconnected() { post_reply(Reply_DISCONNECTED); }

void DocumentClientMaster::post_reply(Reply reply) {
  kiv::task::Event &event = kiv::task::Event::get("kiv::vorl::DocumentClientMaster::reply");
  event.push(reply);
  _reply_port.send(event);
}

void DocumentClientMaster::drain_replies() {
  kiv::task::Event event;
  while (_reply_port.recv(event, 0.0)) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
            "DocumentClientMaster::drain_replies(): A late answer of the layer was dropped.");
  }
}

bool DocumentClientMaster::wait_reply(Reply &reply, const char *op_0) {
  kiv::task::Event event;
  if (!_reply_port.recv(event, REPLY_TIMEOUT)) {
    KIV_LOG_ERR("DocumentClientMaster::%1%(): The communication layer did not answer within %2% s.", op_0,
                REPLY_TIMEOUT);
    return false;
  }
  reply = event.pop<Reply>();
  return true;
}

void DocumentClientMaster::process(kiv::task::Event &event) {
  switch (event.pop<EventType>()) {
  case EventType_READ_DOC:
    process_read_doc(event);
    break;
  case EventType_TX:
    process_tx(event);
    break;
  case EventType_TX_ACK:
    process_tx_ack(event);
    break;
  case EventType_TX_DENY:
    process_tx_deny(event);
    break;
  case EventType_CTL_MSG:
    process_ctl_msg(event);
    break;
  case EventType_SEND_TX:
    process_send_tx(event);
    break;
  case EventType_SEND_CTL_MSG:
    process_send_ctl_msg(event);
    break;
  }
}

void DocumentClientMaster::process_read_doc(kiv::task::Event &event) {
  const DataMaster data = event.pop<DataMaster>();
  std::vector<std::uint8_t> inflated;
  const std::uint8_t *text_ptr = nullptr;
  std::uint32_t text_size = 0;
  if (unwrap_document(data, inflated, text_ptr, text_size) != 0) {
    return;
  }
  DocumentReader reader;
  int rc = reader.load_no_copy(text_ptr, text_size);
  if (rc == 0) {
    rc = reader.read();
  }
  if (rc != 0) {
    KIV_LOG_ERR("DocumentClientMaster::process_read_doc(): The document (%1% bytes) cannot be read (%2%); dropped.",
                data.size(), rc);
    return;
  }
  _rev_id = reader.get_rev_id();
  _min_rev_id = _rev_id;
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->read_document(data);
  }
}

void DocumentClientMaster::process_tx(kiv::task::Event &event) {
  const std::int64_t tx_id = event.pop<std::int64_t>();
  const std::int64_t rev_id = event.pop<std::int64_t>();
  const DataMaster tx = event.pop<DataMaster>();
  if (is_bad_revision(tx_id, rev_id, "incoming_transaction")) {
    return;
  }
  _rev_id = rev_id;
  _min_rev_id = rev_id;
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->incoming_transaction(tx, tx_id, rev_id);
  }
}

void DocumentClientMaster::process_tx_ack(kiv::task::Event &event) {
  const std::int64_t tx_id = event.pop<std::int64_t>();
  const std::int64_t rev_id = event.pop<std::int64_t>();
  if (is_bad_revision(tx_id, rev_id, "transaction_approved")) {
    return;
  }
  _rev_id = rev_id;
  _min_rev_id = rev_id;
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->transaction_approved(tx_id, rev_id);
  }
}

bool DocumentClientMaster::is_bad_revision(std::int64_t tx_id, std::int64_t rev_id, const char *op_0) const {
  // Revisions only grow on the server (one of its own changes is published
  // at the revision it already has); a document file cannot hold one below 1.
  if (rev_id >= 0 && rev_id >= _min_rev_id) {
    return false;
  }
  KIV_LOG_ERR("DocumentClientMaster::%1%(): Transaction %2m16rw0X% comes with revision %3%, below %4%; dropped.", op_0,
              tx_id, rev_id, _min_rev_id);
  return true;
}

void DocumentClientMaster::process_tx_deny(kiv::task::Event &event) {
  const std::int64_t tx_id = event.pop<std::int64_t>();
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->transaction_refused(tx_id);
  }
}

void DocumentClientMaster::process_ctl_msg(kiv::task::Event &event) {
  const std::uint32_t type = event.pop<std::uint32_t>();
  const DataMaster data = event.pop<DataMaster>();
  if (type == StdCtlMsg_SET_DOC) {
    _min_rev_id = 0;
  }
  for (SlotPtrState &entry : _slot_list) {
    entry._slot_ptr->incoming_ctl_msg(type, data);
  }
}

void DocumentClientMaster::process_send_tx(kiv::task::Event &event) {
  if (_state != State_CONNECTED) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING, "Spurious tx after deconnection. Dropping tx.");
    return;
  }
  const DocumentClientMasterSlot *const origin_ptr = event.pop<const DocumentClientMasterSlot *>();
  const DataMaster tx = event.pop<DataMaster>();
  const TxDesc desc = event.pop<TxDesc>();
  const MsgRouting routing = event.pop<MsgRouting>();
  for (SlotPtrState &entry : _slot_list) {
    if (entry._slot_ptr == origin_ptr ? routing._self_slot_flag : routing._other_slots_flag) {
      entry._slot_ptr->local_transaction(tx, desc);
    }
  }
  if (routing._network_flag) {
    _post_man.send(tx, desc, routing);
  }
}

void DocumentClientMaster::process_send_ctl_msg(kiv::task::Event &event) {
  const DocumentClientMasterSlot *const origin_ptr = event.pop<const DocumentClientMasterSlot *>();
  const std::uint32_t type = event.pop<std::uint32_t>();
  if (_state != State_CONNECTED) {
    KIV_LOG(kiv::odbg::Debugger::Level_WARNING,
            "Spurious ctl msg after deconnection. Ctl Msg number was %1% (see kiv/vorl/private/StdCtlMsg)", type);
    return;
  }
  const DataMaster data = event.pop<DataMaster>();
  const MsgRouting routing = event.pop<MsgRouting>();
  for (SlotPtrState &entry : _slot_list) {
    if (entry._slot_ptr == origin_ptr ? routing._self_slot_flag : routing._other_slots_flag) {
      entry._slot_ptr->local_ctl_msg(type, data);
    }
  }
  if (routing._network_flag) {
    _post_man.send_ctl_msg(type, data, routing);
  }
}

} // namespace kiv::vorl
