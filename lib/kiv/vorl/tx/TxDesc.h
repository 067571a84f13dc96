#pragma once

#include <cstdint>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::vorl {

// The descriptor that travels with every transaction: the transaction id of
// its author (user and thread in its bits, the direction in its sign: above 0
// the bytes run forward, below 0 in reverse) and the number of the piece
// within a session, or SESSION_SUB_ID for a whole committed transaction.
// Wire form: the tx id as a signed 64-bit and the sub id as an unsigned
// 32-bit integer, big-endian, 12 bytes.
class TxDesc {
public:
  static constexpr std::uint32_t SESSION_SUB_ID = 0xFFFFFFFFu;
  static constexpr std::uint32_t WIRE_SIZE = 12;

  TxDesc() = default;
  TxDesc(const TxDesc &) = default;
  TxDesc &operator=(const TxDesc &) = default;
  virtual ~TxDesc() = default;

  // A new session: its pieces count from the next increment_local.
  void begin_public(std::int64_t tx_id) {
    _session_id = tx_id;
    _sub_id = 0;
  }
  void end_public() { _session_id = 0; }
  void increment_local() { ++_sub_id; }
  // Marks the descriptor as that of a whole committed transaction.
  void promote_public() { _sub_id = SESSION_SUB_ID; }
  bool is_public() const { return _sub_id == SESSION_SUB_ID; }
  // An undo travels with the negated id of the transaction it reverts.
  void inverse_direction() { _session_id = -_session_id; }

  std::int64_t get_tx_id() const { return _session_id; }
  std::uint32_t get_sub_id() const { return _sub_id; }

  bool is_same_user(int user_id) const;
  bool is_same_thread(int thread_id) const;

  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // 0, or the stream's first error (kiv::util::Err_EOS); on failure the
  // descriptor keeps its fields.
  int read(kiv::util::BinaryStreamInput &in);

private:
  std::int64_t _session_id = 0;
  std::uint32_t _sub_id = 0;
};

} // namespace kiv::vorl
