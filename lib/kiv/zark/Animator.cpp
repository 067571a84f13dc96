#include "kiv/zark/Animator.h"

namespace kiv::zark {

Animator::Animator() { init(); }

void Animator::insert(AnimatorListener &listener) {
  const auto [it, new_flag] = _listener_map.try_emplace(&listener, true);
  if (!new_flag && !it->second) {
    it->second = true;
    --_nbr_inactive;
  }
}

void Animator::erase(AnimatorListener &listener) {
  const auto [it, new_flag] = _listener_map.try_emplace(&listener, false);
  if (new_flag || it->second) {
    it->second = false;
    ++_nbr_inactive;
  }
}

void Animator::init() { kiv::zarn::Clock::use_instance().add(*this, kiv::zarn::Clock::STAGE_ANIMATOR); }

void Animator::restore() { kiv::zarn::Clock::use_instance().remove(*this); }

bool Animator::has_entry(const AnimatorListener &listener) const {
  return _listener_map.count(const_cast<AnimatorListener *>(&listener)) != 0;
}

bool Animator::is_active(const AnimatorListener &listener) const {
  const auto it = _listener_map.find(const_cast<AnimatorListener *>(&listener));
  return it != _listener_map.end() && it->second;
}

void Animator::init(double time) {
  _time_inited_flag = true;
  _time_s = time;
}

void Animator::tick(double time) {
  _time_s = time;
  // Map iterators survive insertions, and erase only clears flags, so the
  // successor is taken after each call.
  for (auto it = _listener_map.begin(); it != _listener_map.end(); ++it) {
    if (it->second) {
      it->first->tick(time);
    }
  }
  // Most frames erase nothing: no second walk then.
  if (_nbr_inactive == 0) {
    return;
  }
  for (auto it = _listener_map.begin(); it != _listener_map.end();) {
    if (it->second) {
      ++it;
    } else {
      it = _listener_map.erase(it);
    }
  }
  _nbr_inactive = 0;
}

} // namespace kiv::zark
