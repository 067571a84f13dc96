#pragma once

#include <cstdint>

namespace kiv::vorl {

// Hands out the transaction ids of one user and thread, counting up from
// their seed, so that no two replicas ever make the same id.
class TxIdGenerator {
public:
  TxIdGenerator(int user_id, int thread_id);
  virtual ~TxIdGenerator() = default;

  // The next id; each call hands out a new one.
  std::int64_t get() { return _cur_generator_tx_id++; }
  // Takes back the id handed out last (a session ended with nothing to send).
  void give_back() { --_cur_generator_tx_id; }

private:
  std::int64_t _cur_generator_tx_id;
};

} // namespace kiv::vorl
