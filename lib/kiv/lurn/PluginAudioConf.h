#pragma once

#include "kiv/smev/PinDir.h"

#include <utility>
#include <vector>

namespace kiv::lurn {

// The channel count of every audio pin, for both directions.
class PluginAudioConf {
public:
  // Exchange form with the client: (input pins, output pins).
  using ChnNbrArrInOut = std::pair<std::vector<unsigned int>, std::vector<unsigned int>>;

  PluginAudioConf() = default;
  PluginAudioConf(const PluginAudioConf &other) = default;
  PluginAudioConf &operator=(const PluginAudioConf &other) = default;
  virtual ~PluginAudioConf() = default;

  // Pins keep their count; new pins get 1 channel.
  void set_nbr_pins(kiv::smev::PinDir dir, int nbr_pins);
  int get_nbr_pins(kiv::smev::PinDir dir) const;
  // pin must lie below the pin count; not checked.
  void set_nbr_chn(kiv::smev::PinDir dir, int pin, int nbr_chn);
  int get_nbr_chn(kiv::smev::PinDir dir, int pin) const;

  void set(const ChnNbrArrInOut &chn_nbr_arr);
  void get(ChnNbrArrInOut &chn_nbr_arr) const;

  bool operator==(const PluginAudioConf &other) const;
  bool operator!=(const PluginAudioConf &other) const { return !(*this == other); }

private:
  std::vector<int> _chn_per_pin_arr[kiv::smev::PinDir_NBR_ELT];
};

} // namespace kiv::lurn
