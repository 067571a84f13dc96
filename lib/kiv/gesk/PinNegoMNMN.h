#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Pin negotiation of a processor with M audio pins of N channels each way
// (the same M and N in and out), and no data pin. The pin count, the
// channel count or both may be fixed.
class PinNegoMNMN {
public:
  using AudioConf = kiv::smev::PluginDsp::AudioConf;
  using PinConfNego = kiv::smev::PluginDsp::PinConfNego;

  enum Flags {
    Flags_FREE = 0,
    Flags_CST_PIN = 1 << 0, // the pin count is fixed
    Flags_CST_CHN = 1 << 1, // the channel count is fixed
    Flags_CST = Flags_CST_PIN | Flags_CST_CHN
  };

  PinNegoMNMN(int nbr_pin, int nbr_chn, int flags);
  virtual ~PinNegoMNMN() = default;

  // The current layout; -14499 when a side has room for too few pins.
  int get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const;
  // Accepts a fitting request as it is, else proposes the nearest layout
  // (modified and accepted), or answers unacceptable when a side has no room
  // for it. Always 0.
  int negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, PinConfNego &result) const;
  // -14480 for a layout that does not fit, the stored one kept.
  int set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out);
  int get_nbr_pin() const { return _nbr_pin; }
  int get_nbr_chn() const { return _nbr_chn; }

private:
  bool is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out) const;

  int _nbr_pin;
  int _nbr_chn;
  int _flags;
};

} // namespace kiv::gesk
