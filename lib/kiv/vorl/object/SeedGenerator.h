#pragma once

#include <cstdint>

namespace kiv::vorl {

// Layout of the 64-bit identifiers (object references and transaction ids):
// bit 63 sign (a negated transaction id runs it backwards), bits 51 to 62 the
// user id, bits 48 to 50 the thread number, bits 0 to 47 a counter from 1.
// Each user and thread counts up from its own seed, so replicas never hand
// out the same identifier.
class SeedGenerator {
public:
  enum {
    SIGN_BIT = 1,
    NBR_USER_BITS = 12,
    NBR_THREAD_BITS = 3,
    NBR_THREAD_MAX = 7,
    SERVER_USER_ID = 0,
    EDITOR_USER_ID_START_NBR = 1,
    EDITOR_USER_ID_MAX = 4094,
    SPECTATOR_USER_ID = 4095,
  };

  virtual ~SeedGenerator() = default;

  // First identifier of that user and thread. Ids outside their bit widths
  // are masked, so the sign bit is never set.
  static std::int64_t get(int user_id, int thread_id);

  // Both read the absolute value: a negated id names the same user and thread.
  static int to_user_id(std::int64_t id);
  static int to_thread_id(std::int64_t id);
  // The counter part (low 48 bits).
  static std::int64_t to_per_user_per_thread_obj_id(std::int64_t id);
};

} // namespace kiv::vorl
