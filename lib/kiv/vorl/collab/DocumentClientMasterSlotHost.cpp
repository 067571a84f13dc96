#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

// The HOST side: the master's calls go down the pipe to a guest in another
// process, the guest's messages come back through a reader thread.

#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/vorl/collab/DocumentClientMaster.h"
#include "kiv/vorl/collab/private/SlotHostReader.h"
#include "kiv/vorl/collab/private/SlotPipe.h"

#include <algorithm>
#include <chrono>

namespace kiv::vorl {

using namespace slot_pipe;
using kiv::odbg::Debugger;

void DocumentClientMasterSlot::Reader::do_run() {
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

// --- Lifecycle -------------------------------------------------------------------

void DocumentClientMasterSlot::host_init() {
  host_stop_reader();
  _guest_alive_flag = true;
  std::uint8_t reply = 0;
  if (host_send_event(EventType_INIT)) {
    host_wait_reply("init", reply);
  }
}

void DocumentClientMasterSlot::host_restore() {
  host_stop_reader();
  std::uint8_t reply = 0;
  if (host_send_event(EventType_RESTORE)) {
    host_wait_reply("restore", reply);
  }
}

void DocumentClientMasterSlot::host_notify_connected() {
  host_stop_reader();
  std::uint8_t reply = 0;
  if (host_send_event(EventType_CONNECTED) && host_wait_reply("notify_connected", reply)) {
    host_start_reader();
  }
}

void DocumentClientMasterSlot::host_notify_disconnected() {
  // The reader must be gone before this thread reads the replies itself.
  host_stop_reader();
  if (!host_send_event(EventType_DISCONNECTED) || !_guest_alive_flag) {
    return;
  }
  ++_reply_wait_cnt;
  const auto start = std::chrono::steady_clock::now();
  kiv::task::IpcPortBiDir &port = *_bi_dir_port_ptr;
  for (;;) {
    const double left_s = REPLY_TIMEOUT - seconds_since(start);
    if (left_s <= 0) {
      KIV_LOG_ERR("DocumentClientMasterSlot::notify_disconnected(): The guest did not reply within %1% s; taken for "
                  "gone.",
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

// --- The pipe ------------------------------------------------------------------------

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
  ++_reply_wait_cnt;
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
  KIV_LOG_ERR("DocumentClientMasterSlot::%1%(): The guest did not reply within %2% s; taken for gone.", op_0,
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
  KIV_LOG_ERR("DocumentClientMasterSlot::do_run(): Guest message of type %1% and %2% bytes is truncated; dropped.",
              int{type}, msg.size());
}

} // namespace kiv::vorl
