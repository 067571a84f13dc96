#include "kiv/vorl/collab/private/PeerLogLimiter.h"

#include "kiv/odbg/Log.h"

namespace kiv::vorl {

bool PeerLogLimiter::admit(const std::string &link) {
  const auto now = std::chrono::steady_clock::now();
  auto [it, new_flag] = _budget_map.try_emplace(link);
  Budget &budget = it->second;
  if (new_flag || now - budget._start >= INTERVAL) {
    log_held(link, budget);
    budget = Budget{now, 0, 0};
  }
  if (budget._nbr_whole < NBR_WHOLE) {
    ++budget._nbr_whole;
    return true;
  }
  ++budget._nbr_held;
  return false;
}

void PeerLogLimiter::forget(const std::string &link) {
  const auto it = _budget_map.find(link);
  if (it == _budget_map.end()) {
    return;
  }
  log_held(link, it->second);
  _budget_map.erase(it);
}

void PeerLogLimiter::log_held(const std::string &link, Budget &budget) const {
  if (budget._nbr_held == 0) {
    return;
  }
  KIV_LOG_ERR("%1%: %2% more errors from \"%3%\" were not logged.", _who_0, budget._nbr_held, link.c_str());
  budget._nbr_held = 0;
}

} // namespace kiv::vorl
