#pragma once

#include "kiv/smev/PinDir.h"
#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Pin negotiation of a processor with one audio input pin and one audio
// output pin of the same channel count, and no data pin.
class PinNego1N1N {
public:
  using AudioConf = kiv::smev::PluginDsp::AudioConf;
  using PinConfNego = kiv::smev::PluginDsp::PinConfNego;

  explicit PinNego1N1N(int nbr_chn);
  virtual ~PinNego1N1N() = default;

  // One pin each way of the current channel count. -14484 when the host's
  // configuration has no room for a pin.
  int get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const;
  // Accepts a fitting proposal as it is; otherwise rewrites it to one pin
  // each way, of the first proposed pin's channel count (2 when there is
  // none), modified and accepted. -14484, nothing written, when the host's
  // configuration has no room for a pin.
  int negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, PinConfNego &result) const;
  // -14480 for a configuration that does not fit, the channel count kept.
  int set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out);
  int get_nbr_chn() const { return _nbr_chn; }

private:
  static bool is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out);
  static bool has_room(const AudioConf &conf);
  static void write_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, int nbr_chn);

  int _nbr_chn;
};

} // namespace kiv::gesk
