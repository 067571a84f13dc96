#pragma once

#include "kiv/vorl/MsgRouting.h"

#include <cstdint>

namespace kiv::vorl {

class DataMaster;
class TxDesc;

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
