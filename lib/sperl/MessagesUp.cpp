#include "sperl/MessagesUp.h"

#include <atomic>

namespace sperl {

std::int32_t SetTimer::TimerIdGenerator::next_id() {
  static std::atomic<std::int32_t> last_id{0};
  return ++last_id;
}

} // namespace sperl
