#pragma once

#include "kiv/mem/Array.h"

namespace kiv::tessor::midi {

// One channel message: status byte, then the first and second data byte
// (0 where the message has none or the file lacked it).
class ChnEvent {
public:
  ChnEvent() {
    _byte_arr[0] = 0;
    _byte_arr[1] = 0;
    _byte_arr[2] = 0;
  }

  // Orders by time only.
  bool operator<(const ChnEvent &other) const { return _timestamp < other._timestamp; }

  double _timestamp = 0; // beats from the start of the track
  kiv::mem::Array<unsigned char, 3> _byte_arr;
};

} // namespace kiv::tessor::midi
