#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace kiv::vorl {

// Bounds the error lines one link can cause, so that a peer sending junk
// cannot use up the log writer's line budget and hide what comes later:
// per link and interval, the first NBR_WHOLE lines are logged whole, the
// rest only counted; the count is logged when the link's next interval
// starts or when it is forgotten. Used on one thread.
class PeerLogLimiter {
public:
  static constexpr std::uint32_t NBR_WHOLE = 20;
  static constexpr std::chrono::seconds INTERVAL{10};

  // who_0: the owner's "Class::op()" for the count lines (a literal).
  explicit PeerLogLimiter(const char *who_0) : _who_0(who_0) {}

  // Whether one more line of link may be logged whole (counted when not).
  bool admit(const std::string &link);
  // Logs what is still counted for link and forgets the link.
  void forget(const std::string &link);

private:
  struct Budget {
    std::chrono::steady_clock::time_point _start;
    std::uint64_t _nbr_whole = 0;
    std::uint64_t _nbr_held = 0;
  };
  void log_held(const std::string &link, Budget &budget) const;

  const char *const _who_0;
  std::map<std::string, Budget> _budget_map;
};

} // namespace kiv::vorl
