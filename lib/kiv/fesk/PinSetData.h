#pragma once

#include "kiv/dsp/AudioDataMultiChn.h"

#include <vector>

namespace kiv::fesk {

// The owner's buffers of one direction, one channel-pointer set per pin, pin 0
// first. Copies share the buffers: the owner keeps them alive.
class PinSetData {
public:
  PinSetData() = default;
  PinSetData(const PinSetData &other) = default;
  PinSetData &operator=(const PinSetData &other) = default;
  virtual ~PinSetData() = default;

  bool is_valid() const;
  int get_nbr_pins() const { return int(_pin_list.size()); }
  // Pins that fit without growing the storage.
  int get_capacity() const { return int(_pin_list.capacity()); }
  void clear() { _pin_list.clear(); }
  void reserve(int nbr_pins);
  void add_pin(const kiv::dsp::AudioDataMultiChn &pin) { _pin_list.push_back(pin); }
  // pos must be below get_nbr_pins().
  kiv::dsp::AudioDataMultiChn &use_pin(int pos) { return _pin_list[pos]; }
  const kiv::dsp::AudioDataMultiChn &use_pin(int pos) const { return _pin_list[pos]; }

private:
  std::vector<kiv::dsp::AudioDataMultiChn> _pin_list;
};

} // namespace kiv::fesk
