#pragma once

#include <cstdint>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// The smallest and largest sample value of a run, quantised to signed bytes
// (full scale 127). Travels as the two bytes, min first.
class MinMax {
public:
  virtual ~MinMax() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0 or the stream's code; the values stay as they were on failure.
  int read(kiv::util::BinaryStreamInput &stream);

  std::int8_t _min = 0;
  std::int8_t _max = 0;
};

// One entry of a peak level and of a peak file: the peak and the quality
// rank of the source it was computed from. Four bytes, laid out as stored.
struct MinMaxComp {
  std::int8_t _min;
  std::int8_t _max;
  std::uint8_t _comp_level; // 0 also for an entry never computed
  std::uint8_t _pad;        // 0
};

static_assert(sizeof(MinMaxComp) == 4, "peak files hold 4-byte entries");

} // namespace kiv::tessor::model
