#pragma once

#include "kiv/smev/PluginDsp.h"

namespace kiv::gesk {

// Pin negotiation of a processor with a main audio input, a side-chain
// input and one audio output of the main input's channel count, and no data
// pin. The mode says which side-chain counts are taken.
class PinNego1N1NSidechain {
public:
  using AudioConf = kiv::smev::PluginDsp::AudioConf;
  using PinConfNego = kiv::smev::PluginDsp::PinConfNego;

  enum Mode {
    Mode_AS_INPUT = 0, // the side chain has the main input's count
    Mode_MONO_ONLY,    // the side chain is mono
    Mode_BOTH,         // mono or the main input's count
    Mode_UNRELATED     // any count
  };

  PinNego1N1NSidechain(int nbr_chn, Mode mode, int nbr_chn_sc);
  virtual ~PinNego1N1NSidechain() = default;

  // The current layout; -14499 when the input has room for fewer than two
  // pins or the output for none.
  int get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const;
  // Accepts a fitting request, else proposes two inputs (main, side chain)
  // and one output. A host with room for fewer than two inputs gets its
  // request back unchanged. Always 0.
  int negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, PinConfNego &result) const;
  // -14480 for a layout that does not fit, the stored one kept.
  int set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out);
  int get_nbr_chn() const { return _nbr_chn; }
  int get_nbr_chn_sc() const { return _nbr_chn_sc; }

private:
  bool is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out) const;

  Mode _sc_mode;
  int _nbr_chn;
  int _nbr_chn_sc;
};

} // namespace kiv::gesk
