#pragma once

#include <cstdint>

namespace kiv::vorl {

class DataMaster;
class TxDesc;

// Where an outgoing transaction or control message goes: back to the sending
// slot, to the other slots of the client master, to the server.
struct MsgRouting {
  bool _self_slot_flag = false;
  bool _other_slots_flag = false;
  bool _network_flag = false;
};

// The link through which a document client sends what it produces. The
// client master's slot implements it; tests implement it to keep what the
// client sends. Called on the replica's thread.
class DocumentClientSlot {
public:
  DocumentClientSlot() = default;
  virtual ~DocumentClientSlot() = default;
  DocumentClientSlot(const DocumentClientSlot &) = delete;
  DocumentClientSlot &operator=(const DocumentClientSlot &) = delete;

  // True when the message was taken for delivery.
  bool send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) {
    return do_send(data, desc, routing);
  }
  bool send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) {
    return do_send_ctl_msg(type, data, routing);
  }

protected:
  virtual bool do_send(const DataMaster &data, const TxDesc &desc, const MsgRouting &routing) = 0;
  virtual bool do_send_ctl_msg(std::uint32_t type, const DataMaster &data, const MsgRouting &routing) = 0;
};

} // namespace kiv::vorl
