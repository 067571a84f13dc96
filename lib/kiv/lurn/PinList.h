#pragma once

#include "kiv/mem/DynArray.h"

namespace kiv::lurn {

// The channel count of each pin of one direction.
class PinList {
public:
  PinList() = default;
  PinList(const PinList &other) = default;
  PinList &operator=(const PinList &other) = default;
  virtual ~PinList() = default;

  // Pins keep their count; new pins get 1 channel.
  void set_nbr_pins(int nbr_pins);
  int get_nbr_pins() const { return static_cast<int>(_nbr_chn_list.size()); }
  // pin must lie below the pin count; not checked.
  void set_nbr_chn(int pin, int nbr_chn) { _nbr_chn_list[pin] = nbr_chn; }
  int get_nbr_chn(int pin) const { return _nbr_chn_list[pin]; }

private:
  kiv::mem::DynArray<int, 1> _nbr_chn_list;
};

} // namespace kiv::lurn
