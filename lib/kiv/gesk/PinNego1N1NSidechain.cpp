#include "kiv/gesk/PinNego1N1NSidechain.h"

#include "kiv/smev/Err.h"
#include "kiv/smev/PinDir.h"

#include <algorithm>

namespace kiv::gesk {

namespace {

using AudioConf = kiv::smev::PluginDsp::AudioConf;
using AudioConfPort = kiv::smev::PluginDsp::AudioConfPort;

bool has_room(const AudioConfPort &port, int nbr_pins) {
  return port.max_nbr_pins >= nbr_pins && port.chn_per_pin != nullptr;
}

void write(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, int nbr_chn, int nbr_chn_sc) {
  nbr_data_in = 0;
  nbr_data_out = 0;
  auto &in = conf.port[kiv::smev::PinDir_IN];
  auto &out = conf.port[kiv::smev::PinDir_OUT];
  in.nbr_pins = 2;
  in.chn_per_pin[0] = nbr_chn;
  in.chn_per_pin[1] = nbr_chn_sc;
  out.nbr_pins = 1;
  out.chn_per_pin[0] = nbr_chn;
}

} // namespace

PinNego1N1NSidechain::PinNego1N1NSidechain(int nbr_chn, Mode mode, int nbr_chn_sc)
    : _sc_mode(mode), _nbr_chn(nbr_chn), _nbr_chn_sc(nbr_chn_sc) {}

bool PinNego1N1NSidechain::is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out) const {
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  if (nbr_data_in != 0 || nbr_data_out != 0 || in.nbr_pins != 2 || out.nbr_pins != 1 ||
      in.chn_per_pin == nullptr || out.chn_per_pin == nullptr) {
    return false;
  }
  const int main = in.chn_per_pin[0];
  const int sc = in.chn_per_pin[1];
  if (main <= 0 || main != out.chn_per_pin[0] || sc <= 0) {
    return false;
  }
  switch (_sc_mode) {
  case Mode_AS_INPUT: return sc == main;
  case Mode_MONO_ONLY: return sc == 1;
  case Mode_BOTH: return sc == 1 || sc == main;
  default: return true;
  }
}

int PinNego1N1NSidechain::get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const {
  if (!has_room(conf.port[kiv::smev::PinDir_IN], 2) || !has_room(conf.port[kiv::smev::PinDir_OUT], 1)) {
    return kiv::smev::Err_NO_ROOM;
  }
  write(conf, nbr_data_in, nbr_data_out, _nbr_chn, _nbr_chn_sc);
  return 0;
}

int PinNego1N1NSidechain::negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out,
                                             PinConfNego &result) const {
  if (is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    result = kiv::smev::PluginDsp::PinConfNego_ACCEPTED;
    return 0;
  }
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  if (!has_room(in, 2)) {
    // A host without side chains: its request stands.
    result = kiv::smev::PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED;
    return 0;
  }
  if (!has_room(out, 1)) {
    result = kiv::smev::PluginDsp::PinConfNego_UNACCEPTABLE;
    return 0;
  }
  int main = 2;
  if (in.nbr_pins >= 1 && in.chn_per_pin[0] > 0) {
    main = in.chn_per_pin[0];
  } else if (out.nbr_pins >= 1 && out.chn_per_pin[0] > 0) {
    main = out.chn_per_pin[0];
  }
  int sc = main;
  if (_sc_mode == Mode_MONO_ONLY) {
    sc = 1;
  } else if (_sc_mode == Mode_UNRELATED) {
    sc = (in.nbr_pins >= 2) ? std::max(in.chn_per_pin[1], 1) : 1;
  }
  write(conf, nbr_data_in, nbr_data_out, main, sc);
  result = kiv::smev::PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED;
  return 0;
}

int PinNego1N1NSidechain::set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out) {
  if (!is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    return kiv::smev::Err_INVALID_PIN_CONF;
  }
  _nbr_chn = conf.port[kiv::smev::PinDir_IN].chn_per_pin[0];
  _nbr_chn_sc = conf.port[kiv::smev::PinDir_IN].chn_per_pin[1];
  return 0;
}

} // namespace kiv::gesk
