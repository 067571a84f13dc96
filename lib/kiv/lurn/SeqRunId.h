#pragma once

#include <cstdint>

namespace kiv::lurn {

// Counter of playback runs. It may wrap around: a run is later than another
// when the wrapped difference is positive (serial-number order).
class SeqRunId {
public:
  SeqRunId() = default;
  explicit SeqRunId(std::int32_t val) : _val(val) {}

  bool operator==(const SeqRunId &other) const { return _val == other._val; }
  bool operator!=(const SeqRunId &other) const { return _val != other._val; }
  bool operator<(const SeqRunId &other) const {
    const auto diff = static_cast<std::uint32_t>(_val) - static_cast<std::uint32_t>(other._val);
    return static_cast<std::int32_t>(diff) < 0;
  }

  std::int32_t _val = 0;
};

} // namespace kiv::lurn
