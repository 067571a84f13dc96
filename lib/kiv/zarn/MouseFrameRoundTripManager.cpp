#include "kiv/zarn/MouseFrameRoundTripManager.h"

#include "kiv/zarn/Frame.h"

namespace kiv::zarn {

bool MouseFrameRoundTripManager::ReverseLess::operator()(const Event::FramePath &a,
                                                        const Event::FramePath &b) const {
  auto ia = a.rbegin();
  auto ib = b.rbegin();
  for (; ia != a.rend() && ib != b.rend(); ++ia, ++ib) {
    if (*ia < *ib) {
      return true;
    }
    if (*ib < *ia) {
      return false;
    }
  }
  return ia == a.rend() && ib != b.rend();
}

bool MouseFrameRoundTripManager::notify_mouse_in(const Event &event) {
  const bool was_empty = _frame_path_set.empty();
  const auto [it, inserted_flag] = _frame_path_set.insert(event.get_frame_path());
  if (inserted_flag) {
    increment(*it);
  }
  return was_empty && !_frame_path_set.empty();
}

bool MouseFrameRoundTripManager::notify_mouse_out(const Event &event) {
  const bool was_empty = _frame_path_set.empty();
  const Event::FramePath &path = event.get_frame_path();
  if (_frame_path_set.erase(path) == 1) {
    decrement(path);
  }
  return !was_empty && _frame_path_set.empty();
}

void MouseFrameRoundTripManager::unbind(Frame &parent) {
  for (auto it = _frame_path_set.begin(); it != _frame_path_set.end();) {
    const Event::FramePath &path = *it;
    if (path.size() >= 2 && path[path.size() - 2].first == &parent) {
      decrement(path);
      it = _frame_path_set.erase(it);
    } else {
      ++it;
    }
  }
}

void MouseFrameRoundTripManager::unbind(Frame &a, Frame &b) {
  for (auto it = _frame_path_set.begin(); it != _frame_path_set.end();) {
    if (has(*it, a, b)) {
      decrement(*it);
      it = _frame_path_set.erase(it);
    } else {
      ++it;
    }
  }
}

void MouseFrameRoundTripManager::increment(const Event::FramePath &path) {
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    it->first->increment_mouse_in();
  }
}

void MouseFrameRoundTripManager::decrement(const Event::FramePath &path) {
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    it->first->decrement_mouse_in();
  }
}

bool MouseFrameRoundTripManager::has(const Event::FramePath &path, const Frame &a, const Frame &b) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (path[i - 1].first == &b) {
      return i - 1 > 0 && path[i - 2].first == &a;
    }
  }
  return false;
}

} // namespace kiv::zarn
