#include "kiv/vorl/collab/DocumentClientMasterSlot.h"

// The GUEST side: the engine's end of the pipe, turning the host's messages
// into task events for its replica and sending the replica's out.

#include "kiv/task/Event.h"
#include "kiv/task/IpcData.h"
#include "kiv/task/IpcPortBiDir.h"
#include "kiv/vorl/collab/private/SlotHostMsg.h"
#include "kiv/vorl/collab/private/SlotPipe.h"

#include <vector>

namespace kiv::vorl {

using namespace slot_pipe;

namespace {

// Silence on the pipe that ends a burst of host messages (the port's wait
// counts whole milliseconds).
constexpr double GUEST_BURST_GAP_S = 0.001;
constexpr std::size_t GUEST_BATCH_MAX = 64;

} // namespace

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
  // Lifecycle messages have no fields; the others are read by their list.
  kiv::task::Event *event_ptr = nullptr;
  bool ok_flag = true;
  const bool fields_flag = visit_host_msg(type, [&]<EventType Type>() {
    HostMsgFields<Type> fields;
    ok_flag = get_fields(in, msg, fields);
    if (ok_flag && !has_bytes_left(in, "host", type)) {
      event_ptr = &kiv::task::Event::get(EVENT_NAME_0);
      event_ptr->push(Type);
      push_fields(*event_ptr, fields);
    }
  });
  if (!ok_flag) {
    KIV_LOG_ERR("DocumentClientMasterSlot::do_run(): Host message of type %1% and %2% bytes is truncated; dropped.",
                int{type}, msg.size());
    return nullptr;
  }
  if (fields_flag || has_bytes_left(in, "host", type)) {
    return event_ptr;
  }
  kiv::task::Event &event = kiv::task::Event::get(EVENT_NAME_0);
  event.push(static_cast<EventType>(type));
  return &event;
}

bool DocumentClientMasterSlot::guest_send_tx(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
  Bytes msg;
  BinaryStreamOutput out(msg);
  out.write(static_cast<std::uint8_t>(ToHostEventType_SEND));
  write_bytes(out, data);
  desc.write(out);
  routing.write(out);
  return guest_send(msg);
}

bool DocumentClientMasterSlot::guest_send_ctl_msg(std::uint32_t type, const DataMaster &data,
                                                  const MsgRouting &routing) {
  Bytes msg;
  BinaryStreamOutput out(msg);
  out.write(static_cast<std::uint8_t>(ToHostEventType_SEND_CTL_MSG));
  out.write(type);
  write_bytes(out, data);
  routing.write(out);
  return guest_send(msg);
}

bool DocumentClientMasterSlot::guest_send(const Bytes &msg) {
  return _bi_dir_port_ptr != nullptr && _bi_dir_port_ptr->send(msg.data(), msg.size());
}

void DocumentClientMasterSlot::guest_reply(ToHostEventType type) {
  const Bytes msg{static_cast<std::uint8_t>(type)};
  guest_send(msg);
}

} // namespace kiv::vorl
