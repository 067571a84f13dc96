#pragma once

#include <cstdint>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::vorl {

// Where an outgoing transaction or control message goes: back to the sending
// slot, to the other slots of the client master, to the server. On the pipe
// and the wire: three bytes in that order, 1 or 0.
struct MsgRouting {
  bool _self_slot_flag = false;
  bool _other_slots_flag = false;
  bool _network_flag = false;

  static constexpr std::uint32_t WIRE_SIZE = 3;

  // The combinations in use, by name.
  static constexpr MsgRouting siblings() { return {false, true, false}; }
  static constexpr MsgRouting server() { return {false, false, true}; }
  static constexpr MsgRouting siblings_and_server() { return {false, true, true}; }
  // The sending slot and its siblings.
  static constexpr MsgRouting all_slots() { return {true, true, false}; }
  static constexpr MsgRouting everywhere() { return {true, true, true}; }

  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // Any byte other than 0 reads as true, a missing one as false; always 0.
  int read(kiv::util::BinaryStreamInput &in);
};

} // namespace kiv::vorl
