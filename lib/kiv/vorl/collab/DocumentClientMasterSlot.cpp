#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

#include "kiv/odbg/Log.h"
#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/task/RunLoopBase.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/DocumentClient.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace kiv::vorl {

namespace {

using kiv::odbg::Debugger;
using kiv::util::BinaryStreamInput;
using kiv::util::BinaryStreamOutput;

constexpr const char *EVENT_NAME_0 = "kiv::vorl::DocumentClientMasterSlot";
// How often a reader that waits for data looks whether it was asked to stop.
constexpr double READER_POLL_S = 0.05;
// Silence on the pipe that ends a burst of host messages (the port's wait
// counts whole milliseconds).
constexpr double GUEST_BURST_GAP_S = 0.001;
constexpr std::size_t GUEST_BATCH_MAX = 64;

// "Bytes" on the pipe: a uint32 length and that many bytes, handed on as a
// view of the message itself. False, reading nothing, when the length runs
// past the end.
bool read_bytes(BinaryStreamInput &in, const DataMaster &msg, DataMaster &data) {
  std::uint32_t len = 0;
  if (in.read(len) != 0 || len > in.size()) {
    return false;
  }
  data = msg.subdata(in.tell(), len);
  in.advance(static_cast<std::int32_t>(len));
  return true;
}

void write_bytes(BinaryStreamOutput &out, const DataMaster &data) {
  out.write(data.size());
  if (!data.empty()) {
    out.write(data.data(), data.size());
  }
}

// A field of a host message, in its pipe form.
void put_field(BinaryStreamOutput &out, std::int64_t val) { out.write(val); }
void put_field(BinaryStreamOutput &out, std::uint32_t val) { out.write(val); }
void put_field(BinaryStreamOutput &out, const TxDesc &desc) { desc.write(out); }
void put_field(BinaryStreamOutput &out, const DataMaster &data) { write_bytes(out, data); }

bool read_routing(BinaryStreamInput &in, MsgRouting &routing) {
  if (in.size() < MsgRouting::WIRE_SIZE) {
    return false;
  }
  routing.read(in);
  return true;
}

// A count that claims fewer bytes than were sent shifts every later field:
// bytes left over after the last field are refused like missing ones.
bool has_bytes_left(const BinaryStreamInput &in, const char *side_0, int type) {
  if (in.empty()) {
    return false;
  }
  KIV_LOG_ERR("DocumentClientMasterSlot::do_run(): %1% message of type %2% has %3% bytes past its fields; dropped",
              side_0, type, in.size());
  return true;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Reads the host's end of the pipe for one connection; a new one is made
// for the next connection, since a thread runs once.
class DocumentClientMasterSlot::Reader : public kiv::sys::ThreadBase {
public:
  explicit Reader(DocumentClientMasterSlot &slot) : _slot(slot) {}
  ~Reader() override { kill(); }
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;

protected:
  void do_run() override {
    kiv::task::IpcPortBiDir &port = *_slot._bi_dir_port_ptr;
    while (!is_kill_requested()) {
      kiv::task::IpcData data;
      const kiv::task::IpcPortBiDir::Reply reply = port.recv(data, READER_POLL_S);
      if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
        break;
      }
      if (reply == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
        _slot.host_receive(data);
      }
    }
  }

private:
  DocumentClientMasterSlot &_slot;
};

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
    KIV_LOG_ERR("DocumentClientMasterSlot(): No run loop on the calling thread.");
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
  if (_mode != Mode_HOST) {
    do_init();
    return;
  }
  host_stop_reader();
  _guest_alive_flag = true;
  std::uint8_t reply = 0;
  if (host_send_event(EventType_INIT)) {
    host_wait_reply("init", reply);
  }
}

void DocumentClientMasterSlot::restore() {
  if (_mode != Mode_HOST) {
    do_restore();
    return;
  }
  host_stop_reader();
  std::uint8_t reply = 0;
  if (host_send_event(EventType_RESTORE)) {
    host_wait_reply("restore", reply);
  }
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
  if (_mode != Mode_HOST) {
    do_notify_connected();
    return;
  }
  host_stop_reader();
  std::uint8_t reply = 0;
  if (host_send_event(EventType_CONNECTED) && host_wait_reply("notify_connected", reply)) {
    host_start_reader();
  }
}

void DocumentClientMasterSlot::notify_disconnected() {
  if (_mode != Mode_HOST) {
    do_notify_disconnected();
    return;
  }
  // The reader must be gone before this thread reads the replies itself.
  host_stop_reader();
  if (!host_send_event(EventType_DISCONNECTED) || !_guest_alive_flag) {
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  kiv::task::IpcPortBiDir &port = *_bi_dir_port_ptr;
  for (;;) {
    const double left_s = REPLY_TIMEOUT - seconds_since(start);
    if (left_s <= 0) {
      KIV_LOG_ERR("DocumentClientMasterSlot::notify_disconnected(): the guest did not reply within %1% s; taken for "
                  "gone",
                  REPLY_TIMEOUT);
      _guest_alive_flag = false;
      return;
    }
    kiv::task::IpcData data;
    const kiv::task::IpcPortBiDir::Reply reply = port.recv(data, std::min(left_s, READER_POLL_S));
    if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
      return;
    }
    if (reply != kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE || data.size() == 0) {
      continue;
    }
    const int type = data.data()[0];
    if (type == ToHostEventType_STATE_INITED) {
      return;
    }
    KIV_LOG(Debugger::Level_WARNING, "msg type %1% dropped while disconnecting", type);
  }
}

// --- From the master -------------------------------------------------------------

template <class... Fields> void DocumentClientMasterSlot::forward(EventType type, const Fields &...fields) {
  if (_mode == Mode_HOST) {
    Bytes msg;
    BinaryStreamOutput out(msg);
    out.write(static_cast<std::uint8_t>(type));
    (put_field(out, fields), ...);
    host_send(msg);
    return;
  }
  kiv::task::Event &event = kiv::task::Event::get(EVENT_NAME_0);
  event.push(type);
  (event.push(fields), ...);
  post(event);
}

void DocumentClientMasterSlot::incoming_transaction(const DataMaster &data, std::int64_t tx_id, std::int64_t rev_id) {
  forward(EventType_NETWORK_TX, tx_id, rev_id, data);
}

void DocumentClientMasterSlot::transaction_approved(std::int64_t tx_id, std::int64_t rev_id) {
  forward(EventType_NETWORK_TX_ACK, tx_id, rev_id);
}

void DocumentClientMasterSlot::transaction_refused(std::int64_t tx_id) { forward(EventType_NETWORK_TX_DENY, tx_id); }

void DocumentClientMasterSlot::local_transaction(const DataMaster &data, const TxDesc &desc) {
  forward(EventType_LOCAL_TX, desc, data);
}

void DocumentClientMasterSlot::incoming_ctl_msg(std::uint32_t type, const DataMaster &data) {
  forward(EventType_NETWORK_CTL_MSG, type, data);
}

void DocumentClientMasterSlot::local_ctl_msg(std::uint32_t type, const DataMaster &data) {
  forward(EventType_LOCAL_CTL_MSG, type, data);
}

void DocumentClientMasterSlot::read_document(const DataMaster &data) { forward(EventType_READ_DOC, data); }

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
  case Mode_GUEST: {
    Bytes msg;
    BinaryStreamOutput out(msg);
    out.write(static_cast<std::uint8_t>(ToHostEventType_SEND));
    write_bytes(out, data);
    desc.write(out);
    routing.write(out);
    return guest_send(msg);
  }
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
  case Mode_GUEST: {
    Bytes msg;
    BinaryStreamOutput out(msg);
    out.write(static_cast<std::uint8_t>(ToHostEventType_SEND_CTL_MSG));
    out.write(type);
    write_bytes(out, data);
    routing.write(out);
    return guest_send(msg);
  }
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
  switch (type) {
  case EventType_LOCAL_TX: {
    const TxDesc desc = event.pop<TxDesc>();
    const DataMaster data = event.pop<DataMaster>();
    document_ptr->local_transaction(data, desc);
    break;
  }
  case EventType_NETWORK_TX: {
    const std::int64_t tx_id = event.pop<std::int64_t>();
    const std::int64_t rev_id = event.pop<std::int64_t>();
    const DataMaster data = event.pop<DataMaster>();
    document_ptr->incoming_transaction(data, tx_id, rev_id);
    break;
  }
  case EventType_NETWORK_TX_ACK: {
    const std::int64_t tx_id = event.pop<std::int64_t>();
    const std::int64_t rev_id = event.pop<std::int64_t>();
    document_ptr->transaction_approved(tx_id, rev_id);
    break;
  }
  case EventType_NETWORK_TX_DENY:
    document_ptr->transaction_refused(event.pop<std::int64_t>());
    break;
  case EventType_NETWORK_CTL_MSG: {
    const std::uint32_t ctl_type = event.pop<std::uint32_t>();
    const DataMaster data = event.pop<DataMaster>();
    document_ptr->incoming_ctl_msg(ctl_type, data);
    break;
  }
  case EventType_LOCAL_CTL_MSG: {
    const std::uint32_t ctl_type = event.pop<std::uint32_t>();
    const DataMaster data = event.pop<DataMaster>();
    document_ptr->local_ctl_msg(ctl_type, data);
    break;
  }
  case EventType_READ_DOC:
    document_ptr->read_document(event.pop<DataMaster>());
    break;
  default:
    break;
  }
}

// --- HOST ------------------------------------------------------------------------------

bool DocumentClientMasterSlot::host_send(const Bytes &msg) {
  return _bi_dir_port_ptr != nullptr && _bi_dir_port_ptr->send(msg.data(), msg.size());
}

bool DocumentClientMasterSlot::host_send_event(EventType type) {
  const Bytes msg{static_cast<std::uint8_t>(type)};
  return host_send(msg);
}

bool DocumentClientMasterSlot::host_wait_reply(const char *op_0, std::uint8_t &reply) {
  if (!_guest_alive_flag) {
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const double left_s = REPLY_TIMEOUT - seconds_since(start);
    if (left_s <= 0) {
      break;
    }
    kiv::task::IpcData data;
    const kiv::task::IpcPortBiDir::Reply rc = _bi_dir_port_ptr->recv(data, std::min(left_s, READER_POLL_S));
    if (rc == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
      return false;
    }
    if (rc == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE && data.size() > 0) {
      reply = data.data()[0];
      return true;
    }
  }
  KIV_LOG_ERR("DocumentClientMasterSlot::%1%(): the guest did not reply within %2% s; taken for gone", op_0,
              REPLY_TIMEOUT);
  _guest_alive_flag = false;
  return false;
}

void DocumentClientMasterSlot::host_start_reader() {
  _reader_aptr = std::make_unique<Reader>(*this);
  _reader_aptr->run();
}

void DocumentClientMasterSlot::host_stop_reader() {
  if (_reader_aptr != nullptr) {
    _reader_aptr->kill();
    _reader_aptr.reset();
  }
}

void DocumentClientMasterSlot::host_receive(const kiv::task::IpcData &ipc_data) {
  if (ipc_data.size() == 0 || _document_master_ptr == nullptr) {
    return;
  }
  DataMaster msg;
  msg.assign(ipc_data);
  BinaryStreamInput in(msg.data(), msg.size());
  std::uint8_t type = 0;
  in.read(type);
  switch (type) {
  case ToHostEventType_SEND: {
    DataMaster data;
    TxDesc desc;
    MsgRouting routing;
    if (!read_bytes(in, msg, data) || desc.read(in) != 0 || !read_routing(in, routing)) {
      break;
    }
    if (has_bytes_left(in, "guest", type)) {
      return;
    }
    _document_master_ptr->send(this, data, desc, routing);
    return;
  }
  case ToHostEventType_SEND_CTL_MSG: {
    std::uint32_t ctl_type = 0;
    DataMaster data;
    MsgRouting routing;
    if (in.read(ctl_type) != 0 || !read_bytes(in, msg, data) || !read_routing(in, routing)) {
      break;
    }
    if (has_bytes_left(in, "guest", type)) {
      return;
    }
    _document_master_ptr->send_ctl_msg(this, ctl_type, data, routing);
    return;
  }
  case ToHostEventType_NOTIFY_DOCUMENT:
  case ToHostEventType_NOTIFY_DOCUMENT_HEAD: {
    std::string text;
    if (in.read(text) != 0) {
      break;
    }
    if (has_bytes_left(in, "guest", type)) {
      return;
    }
    kiv::task::Event &event = kiv::task::Event::get(EVENT_NAME_0);
    event.push(static_cast<ToHostEventType>(type));
    event.push(text);
    _base_port.send(event);
    return;
  }
  default:
    // Unknown types, and state replies that came too late, are ignored.
    return;
  }
  KIV_LOG_ERR("DocumentClientMasterSlot::do_run(): guest message of type %1% and %2% bytes is truncated; dropped",
              int{type}, msg.size());
}

// --- GUEST ------------------------------------------------------------------------------

void DocumentClientMasterSlot::do_run() {
  if (_mode != Mode_GUEST) {
    return;
  }
  // The first message after a quiet spell goes to the run loop at once; the
  // ones right behind it are posted together (every GUEST_BATCH_MAX, and
  // when the pipe falls quiet), so that a burst wakes the loop a few times
  // instead of once per message.
  kiv::task::IpcPortBiDir &port = *_bi_dir_port_ptr;
  std::vector<kiv::task::Event *> pending;
  pending.reserve(GUEST_BATCH_MAX);
  bool burst_flag = false;
  while (!is_kill_requested()) {
    kiv::task::IpcData data;
    const kiv::task::IpcPortBiDir::Reply reply = port.recv(data, burst_flag ? GUEST_BURST_GAP_S : 0);
    if (reply == kiv::task::IpcPortBiDir::Reply_DATA_AVAILABLE) {
      kiv::task::Event *const event_ptr = guest_receive(data);
      if (event_ptr != nullptr && !burst_flag) {
        post(*event_ptr);
        burst_flag = true;
        continue;
      }
      if (event_ptr != nullptr) {
        pending.push_back(event_ptr);
      }
      if (pending.size() < GUEST_BATCH_MAX) {
        continue;
      }
    } else {
      burst_flag = false;
    }
    for (kiv::task::Event *pending_ptr : pending) {
      post(*pending_ptr);
    }
    pending.clear();
    if (reply == kiv::task::IpcPortBiDir::Reply_CONNECTION_CLOSED) {
      break;
    }
  }
  for (kiv::task::Event *pending_ptr : pending) {
    post(*pending_ptr);
  }
}

kiv::task::Event *DocumentClientMasterSlot::guest_receive(const kiv::task::IpcData &ipc_data) {
  if (ipc_data.size() == 0) {
    return nullptr;
  }
  DataMaster msg;
  msg.assign(ipc_data);
  BinaryStreamInput in(msg.data(), msg.size());
  std::uint8_t type = 0;
  in.read(type);
  if (type > EventType_READ_DOC) {
    return nullptr;
  }
  bool ok_flag = true;
  std::int64_t tx_id = 0;
  std::int64_t rev_id = 0;
  std::uint32_t ctl_type = 0;
  TxDesc desc;
  DataMaster data;
  switch (type) {
  case EventType_LOCAL_TX:
    ok_flag = desc.read(in) == 0 && read_bytes(in, msg, data);
    break;
  case EventType_NETWORK_TX:
    ok_flag = in.read(tx_id) == 0 && in.read(rev_id) == 0 && read_bytes(in, msg, data);
    break;
  case EventType_NETWORK_TX_ACK:
    ok_flag = in.read(tx_id) == 0 && in.read(rev_id) == 0;
    break;
  case EventType_NETWORK_TX_DENY:
    ok_flag = in.read(tx_id) == 0;
    break;
  case EventType_NETWORK_CTL_MSG:
  case EventType_LOCAL_CTL_MSG:
    ok_flag = in.read(ctl_type) == 0 && read_bytes(in, msg, data);
    break;
  case EventType_READ_DOC:
    ok_flag = read_bytes(in, msg, data);
    break;
  default:
    break;
  }
  if (!ok_flag) {
    KIV_LOG_ERR("DocumentClientMasterSlot::do_run(): host message of type %1% and %2% bytes is truncated; dropped",
                int{type}, msg.size());
    return nullptr;
  }
  if (has_bytes_left(in, "host", type)) {
    return nullptr;
  }
  kiv::task::Event &event = kiv::task::Event::get(EVENT_NAME_0);
  event.push(static_cast<EventType>(type));
  switch (type) {
  case EventType_LOCAL_TX:
    event.push(desc);
    event.push(data);
    break;
  case EventType_NETWORK_TX:
    event.push(tx_id);
    event.push(rev_id);
    event.push(data);
    break;
  case EventType_NETWORK_TX_ACK:
    event.push(tx_id);
    event.push(rev_id);
    break;
  case EventType_NETWORK_TX_DENY:
    event.push(tx_id);
    break;
  case EventType_NETWORK_CTL_MSG:
  case EventType_LOCAL_CTL_MSG:
    event.push(ctl_type);
    event.push(data);
    break;
  case EventType_READ_DOC:
    event.push(data);
    break;
  default:
    break;
  }
  return &event;
}

bool DocumentClientMasterSlot::guest_send(const Bytes &msg) {
  return _bi_dir_port_ptr != nullptr && _bi_dir_port_ptr->send(msg.data(), msg.size());
}

void DocumentClientMasterSlot::guest_reply(ToHostEventType type) {
  const Bytes msg{static_cast<std::uint8_t>(type)};
  guest_send(msg);
}

} // namespace kiv::vorl
