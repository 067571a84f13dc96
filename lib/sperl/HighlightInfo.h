#pragma once

namespace sperl {

// Four highlight levels, one per highlight channel of a control.
class HighlightInfo {
public:
  static constexpr int NBR_LEVELS = 4;

  float _level_arr[NBR_LEVELS] = {0.f, 0.f, 0.f, 0.f};
};

} // namespace sperl
