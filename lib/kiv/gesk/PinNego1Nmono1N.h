#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Pin negotiation of a processor with one audio input pin and one audio
// output pin, and no data pin: the input is mono or has the output's
// channel count.
class PinNego1Nmono1N {
public:
  using AudioConf = kiv::smev::PluginDsp::AudioConf;
  using PinConfNego = kiv::smev::PluginDsp::PinConfNego;

  PinNego1Nmono1N(int nbr_chn_in, int nbr_chn_out);
  virtual ~PinNego1Nmono1N() = default;

  // The current layout; -14499 when a side has no room for a pin.
  int get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const;
  // Accepts a fitting request, else proposes: nothing asked → 2 and 2; one
  // side asked → that count both ways; two different counts → a mono input
  // and the output asked. Unacceptable when a side has no room. Always 0.
  int negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, PinConfNego &result) const;
  // -14480 for a layout that does not fit, the stored one kept.
  int set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out);
  int get_nbr_chn_in() const { return _nbr_chn_in; }
  int get_nbr_chn_out() const { return _nbr_chn_out; }

private:
  static bool is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out);

  int _nbr_chn_in;
  int _nbr_chn_out;
};

} // namespace kiv::gesk
