#pragma once

#include "kiv/lurn/AudioNodePinDesc.h"

#include <vector>

namespace kiv::lurn {

// The pins of one side of a node of the processing graph. Indices are not
// checked.
class AudioNodePinList {
public:
  // New pins are default (invalid) ones.
  void set_nbr_pins(int nbr_pins);
  int get_nbr_pins() const { return static_cast<int>(_pin_list.size()); }
  AudioNodePinDesc &use_pin(int index) { return _pin_list[index]; }
  const AudioNodePinDesc &use_pin(int index) const { return _pin_list[index]; }
  void add_pin(const AudioNodePinDesc &pin) { _pin_list.push_back(pin); }

  // Every pin valid (true for no pin).
  bool is_valid() const;

private:
  std::vector<AudioNodePinDesc> _pin_list;
};

} // namespace kiv::lurn
