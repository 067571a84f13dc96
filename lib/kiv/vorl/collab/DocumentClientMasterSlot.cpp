#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

// What every mode shares: creation, the lifecycle and the master's calls
// (handed to the HOST or GUEST side where they differ), and the NORMAL slot's
// task events. The pipe sides are in DocumentClientMasterSlotHost.cpp and
// DocumentClientMasterSlotGuest.cpp.

#include "kiv/task/Event.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/private/SlotHostReader.h"
#include "kiv/vorl/collab/private/SlotHostMsg.h"
#include "kiv/vorl/collab/private/SlotPipe.h"

#include <stdexcept>
#include <tuple>
#include <type_traits>

namespace kiv::vorl {

using namespace slot_pipe;

// --- Creation ------------------------------------------------------------------

std::unique_ptr<DocumentClientMasterSlot> DocumentClientMasterSlot::create(DocumentClientMaster &master,
                                                                           int thread_id) {
  const std::string user_name = master.get_user_name();
  return std::unique_ptr<DocumentClientMasterSlot>(
      new DocumentClientMasterSlot(Mode_NORMAL, &master, nullptr, thread_id, &user_name));
}

std::unique_ptr<DocumentClientMasterSlot>
DocumentClientMasterSlot::create_host(kiv::task::IpcPortBiDir *port_ptr, DocumentClientMaster &master, int thread_id) {
  return std::unique_ptr<DocumentClientMasterSlot>(new DocumentClientMasterSlot(
      Mode_HOST, &master, std::unique_ptr<kiv::task::IpcPortBiDir>(port_ptr), thread_id, nullptr));
}

std::unique_ptr<DocumentClientMasterSlot>
DocumentClientMasterSlot::create_guest(const char *port_name_0, const std::string &user_name, int thread_id) {
  auto port_aptr = std::make_unique<kiv::task::IpcPortBiDir>(port_name_0, false);
  std::unique_ptr<DocumentClientMasterSlot> slot_aptr(
      new DocumentClientMasterSlot(Mode_GUEST, nullptr, std::move(port_aptr), thread_id, &user_name));
  slot_aptr->run();
  return slot_aptr;
}

DocumentClientMasterSlot::DocumentClientMasterSlot() : _mode(Mode_NORMAL), _thread_id(0) { register_thread(); }

DocumentClientMasterSlot::DocumentClientMasterSlot(Mode mode, DocumentClientMaster *master_ptr,
                                                   std::unique_ptr<kiv::task::IpcPortBiDir> port_aptr,
                                                   int thread_id, const std::string *user_name_ptr)
    : _mode(mode), _document_master_ptr(master_ptr), _bi_dir_port_ptr(std::move(port_aptr)), _thread_id(thread_id) {
  register_thread();
  if (_mode == Mode_HOST) {
    return;
  }
  _run_loop_ptr = kiv::task::RunLoopBase::get_current();
  if (_run_loop_ptr == nullptr) {
    KIV_LOG_ERR("DocumentClientMasterSlot::DocumentClientMasterSlot(): No run loop on the calling thread.");
    throw std::runtime_error(
        "kiv::vorl::DocumentClientMasterSlot::DocumentClientMasterSlot(): No run loop on the calling thread.");
  }
  _document_ptr = std::make_unique<DocumentClient>(*this, *user_name_ptr, _thread_id);
  _observer.bind_process<DocumentClientMasterSlot, &DocumentClientMasterSlot::process>(*this);
  _run_loop_ptr->add(_observer);
  _observer_added_flag = true;
}

DocumentClientMasterSlot::~DocumentClientMasterSlot() {
  host_stop_reader();
  if (_mode == Mode_GUEST && _bi_dir_port_ptr != nullptr) {
    // Wakes the reading thread, which then ends.
    _bi_dir_port_ptr->close();
    kill();
  }
  if (_observer_added_flag && _run_loop_ptr != nullptr) {
    _run_loop_ptr->remove(_observer);
  }
  _document_ptr.reset();
  _bi_dir_port_ptr.reset();
}

// --- Lifecycle -------------------------------------------------------------------

void DocumentClientMasterSlot::init() {
  if (_mode == Mode_HOST) {
    host_init();
    return;
  }
  do_init();
}

void DocumentClientMasterSlot::restore() {
  if (_mode == Mode_HOST) {
    host_restore();
    return;
  }
  do_restore();
}

void DocumentClientMasterSlot::notify_connecting() {
  switch (_mode) {
  case Mode_NORMAL: {
    kiv::task::Event &event = kiv::task::Event::get(EVENT_NAME_0);
    event.push(EventType_CONNECTING);
    post(event);
    break;
  }
  case Mode_HOST:
    host_send_event(EventType_CONNECTING);
    break;
  case Mode_GUEST:
    do_notify_connecting();
    break;
  }
}

void DocumentClientMasterSlot::notify_connected() {
  if (_mode == Mode_HOST) {
    host_notify_connected();
    return;
  }
  do_notify_connected();
}

void DocumentClientMasterSlot::notify_disconnected() {
  if (_mode == Mode_HOST) {
    host_notify_disconnected();
    return;
  }
  do_notify_disconnected();
}

// --- From the master -------------------------------------------------------------

template <DocumentClientMasterSlot::EventType Type, class... Fields>
void DocumentClientMasterSlot::forward(const Fields &...fields) {
  static_assert(std::is_same_v<std::tuple<Fields...>, HostMsgFields<Type>>, "the fields of the message's list");
  if (_mode == Mode_HOST) {
    Bytes msg;
    BinaryStreamOutput out(msg);
    out.write(static_cast<std::uint8_t>(Type));
    (put_field(out, fields), ...);
    host_send(msg);
    return;
  }
  kiv::task::Event &event = kiv::task::Event::get(EVENT_NAME_0);
  event.push(Type);
  (event.push(fields), ...);
  post(event);
}

void DocumentClientMasterSlot::incoming_transaction(const DataMaster &data, std::int64_t tx_id, std::int64_t rev_id) {
  forward<EventType_NETWORK_TX>(tx_id, rev_id, data);
}

void DocumentClientMasterSlot::transaction_approved(std::int64_t tx_id, std::int64_t rev_id) {
  forward<EventType_NETWORK_TX_ACK>(tx_id, rev_id);
}

void DocumentClientMasterSlot::transaction_refused(std::int64_t tx_id) { forward<EventType_NETWORK_TX_DENY>(tx_id); }

void DocumentClientMasterSlot::local_transaction(const DataMaster &data, const TxDesc &desc) {
  forward<EventType_LOCAL_TX>(desc, data);
}

void DocumentClientMasterSlot::incoming_ctl_msg(std::uint32_t type, const DataMaster &data) {
  forward<EventType_NETWORK_CTL_MSG>(type, data);
}

void DocumentClientMasterSlot::local_ctl_msg(std::uint32_t type, const DataMaster &data) {
  forward<EventType_LOCAL_CTL_MSG>(type, data);
}

void DocumentClientMasterSlot::read_document(const DataMaster &data) { forward<EventType_READ_DOC>(data); }

// --- From the replica ------------------------------------------------------------

bool DocumentClientMasterSlot::send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
  if (_state != State_CONNECTED) {
    return false;
  }
  return do_send(data, desc, routing);
}

bool DocumentClientMasterSlot::send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) {
  if (_state != State_CONNECTED) {
    return true;
  }
  return do_send_ctl_msg(type, data, routing);
}

bool DocumentClientMasterSlot::do_send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
  switch (_mode) {
  case Mode_NORMAL:
    if (_document_master_ptr == nullptr) {
      return false;
    }
    _document_master_ptr->send(this, data, desc, routing);
    return true;
  case Mode_GUEST:
    return guest_send_tx(data, desc, routing);
  case Mode_HOST:
    break;
  }
  return false;
}

bool DocumentClientMasterSlot::do_send_ctl_msg(std::uint32_t type, const DataMaster &data,
                                               const MsgRouting &routing) {
  switch (_mode) {
  case Mode_NORMAL:
    if (_document_master_ptr == nullptr) {
      return false;
    }
    _document_master_ptr->send_ctl_msg(this, type, data, routing);
    return true;
  case Mode_GUEST:
    return guest_send_ctl_msg(type, data, routing);
  case Mode_HOST:
    break;
  }
  return false;
}

kiv::mem::SharedPtr<DocumentClientMasterSlot::Bytes> DocumentClientMasterSlot::write_document() {
  if (_document_ptr == nullptr) {
    return kiv::mem::SharedPtr<Bytes>(new Bytes());
  }
  return _document_ptr->write_document();
}

kiv::mem::SharedPtr<DocumentClientMasterSlot::Bytes> DocumentClientMasterSlot::write_document_head() {
  if (_document_ptr == nullptr) {
    return kiv::mem::SharedPtr<Bytes>(new Bytes());
  }
  return _document_ptr->write_document_head();
}

void DocumentClientMasterSlot::halt() {
  host_stop_reader();
  if (_mode == Mode_GUEST && _bi_dir_port_ptr != nullptr) {
    _bi_dir_port_ptr->close();
    kill();
  }
}

// --- The replica's steps -----------------------------------------------------------

void DocumentClientMasterSlot::do_init() {
  if (_mode == Mode_GUEST) {
    guest_reply(ToHostEventType_STATE_INITED);
  }
  _state = State_INITED;
}

void DocumentClientMasterSlot::do_restore() {
  if (_document_ptr != nullptr) {
    _document_ptr->restore();
    _document_ptr.reset();
  }
  if (_mode == Mode_GUEST) {
    guest_reply(ToHostEventType_STATE_CTORED);
  }
  _state = State_CTORED;
}

void DocumentClientMasterSlot::do_notify_connecting() {
  if (_document_ptr != nullptr) {
    _document_ptr->notify_connecting();
  }
}

void DocumentClientMasterSlot::do_notify_connected() {
  if (_document_ptr != nullptr) {
    _document_ptr->notify_connected();
  }
  if (_mode == Mode_GUEST) {
    guest_reply(ToHostEventType_STATE_CONNECTED);
  }
  _state = State_CONNECTED;
}

void DocumentClientMasterSlot::do_notify_disconnected() {
  if (_document_ptr != nullptr) {
    _document_ptr->notify_disconnected();
  }
  if (_mode == Mode_GUEST) {
    guest_reply(ToHostEventType_STATE_INITED);
  }
  _state = State_INITED;
}

// --- Task events ---------------------------------------------------------------------

void DocumentClientMasterSlot::post(kiv::task::Event &event) { _observer.send(event); }

void DocumentClientMasterSlot::process(kiv::task::Event &event) {
  const EventType type = event.pop<EventType>();
  switch (type) {
  case EventType_INIT:
    do_init();
    return;
  case EventType_RESTORE:
    do_restore();
    return;
  case EventType_CONNECTING:
    do_notify_connecting();
    return;
  case EventType_CONNECTED:
    do_notify_connected();
    return;
  case EventType_DISCONNECTED:
    do_notify_disconnected();
    return;
  default:
    break;
  }
  DocumentClient *const document_ptr = _document_ptr.get();
  if (document_ptr == nullptr) {
    return;
  }
  visit_host_msg(type, [&]<EventType Type>() { deliver_from<Type>(event, *document_ptr); });
}

} // namespace kiv::vorl
