#pragma once

// What the host and guest sides of DocumentClientMasterSlot share: the pipe
// form of a message's fields and the waits on the pipe.

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/vorl/collab/MsgRouting.h"
#include "kiv/vorl/object/DataMaster.h"
#include "kiv/vorl/tx/TxDesc.h"

#include <chrono>
#include <cstdint>

namespace kiv::vorl::slot_pipe {

using kiv::util::BinaryStreamInput;
using kiv::util::BinaryStreamOutput;

inline constexpr const char *EVENT_NAME_0 = "kiv::vorl::DocumentClientMasterSlot";
// How often a reader that waits for data looks whether it was asked to stop.
inline constexpr double READER_POLL_S = 0.05;

// "Bytes" on the pipe: a uint32 length and that many bytes, handed on as a
// view of the message itself. False, reading nothing, when the length runs
// past the end.
inline bool read_bytes(BinaryStreamInput &in, const DataMaster &msg, DataMaster &data) {
  std::uint32_t len = 0;
  if (in.read(len) != 0 || len > in.size()) {
    return false;
  }
  data = msg.subdata(in.tell(), len);
  in.advance(static_cast<std::int32_t>(len));
  return true;
}

inline void write_bytes(BinaryStreamOutput &out, const DataMaster &data) {
  out.write(data.size());
  if (!data.empty()) {
    out.write(data.data(), data.size());
  }
}

// A field of a host message, in its pipe form.
inline void put_field(BinaryStreamOutput &out, std::int64_t val) { out.write(val); }
inline void put_field(BinaryStreamOutput &out, std::uint32_t val) { out.write(val); }
inline void put_field(BinaryStreamOutput &out, const TxDesc &desc) { desc.write(out); }
inline void put_field(BinaryStreamOutput &out, const DataMaster &data) { write_bytes(out, data); }

inline bool read_routing(BinaryStreamInput &in, MsgRouting &routing) {
  if (in.size() < MsgRouting::WIRE_SIZE) {
    return false;
  }
  routing.read(in);
  return true;
}

// A count that claims fewer bytes than were sent shifts every later field:
// bytes left over after the last field are refused like missing ones.
inline bool has_bytes_left(const BinaryStreamInput &in, const char *side_0, int type) {
  if (in.empty()) {
    return false;
  }
  KIV_LOG_ERR("DocumentClientMasterSlot::do_run(): %1% message of type %2% has %3% bytes past its fields; dropped.",
              side_0, type, in.size());
  return true;
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace kiv::vorl::slot_pipe
