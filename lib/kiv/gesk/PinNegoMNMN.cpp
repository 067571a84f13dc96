#include "kiv/gesk/PinNegoMNMN.h"

#include "kiv/smev/Err.h"
#include "kiv/smev/PinDir.h"

#include <algorithm>

namespace kiv::gesk {

namespace {

using AudioConfPort = kiv::smev::PluginDsp::AudioConfPort;

bool has_room(const AudioConfPort &port, int nbr_pins) {
  return port.max_nbr_pins >= nbr_pins && (nbr_pins == 0 || port.chn_per_pin != nullptr);
}

void write_port(AudioConfPort &port, int nbr_pins, int nbr_chn) {
  port.nbr_pins = nbr_pins;
  for (int i = 0; i < nbr_pins; ++i) {
    port.chn_per_pin[i] = nbr_chn;
  }
}

} // namespace

PinNegoMNMN::PinNegoMNMN(int nbr_pin, int nbr_chn, int flags)
    : _nbr_pin(nbr_pin), _nbr_chn(nbr_chn), _flags(flags) {}

bool PinNegoMNMN::is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out) const {
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  if (nbr_data_in != 0 || nbr_data_out != 0 || in.nbr_pins <= 0 || in.nbr_pins != out.nbr_pins ||
      in.chn_per_pin == nullptr || out.chn_per_pin == nullptr) {
    return false;
  }
  if ((_flags & Flags_CST_PIN) != 0 && in.nbr_pins != _nbr_pin) {
    return false;
  }
  const int nbr_chn = in.chn_per_pin[0];
  if (nbr_chn <= 0 || ((_flags & Flags_CST_CHN) != 0 && nbr_chn != _nbr_chn)) {
    return false;
  }
  for (int i = 0; i < in.nbr_pins; ++i) {
    if (in.chn_per_pin[i] != nbr_chn || out.chn_per_pin[i] != nbr_chn) {
      return false;
    }
  }
  return true;
}

int PinNegoMNMN::get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const {
  for (const auto &port : conf.port) {
    if (!has_room(port, _nbr_pin)) {
      return kiv::smev::Err_NO_ROOM;
    }
  }
  nbr_data_in = 0;
  nbr_data_out = 0;
  for (auto &port : conf.port) {
    write_port(port, _nbr_pin, _nbr_chn);
  }
  return 0;
}

int PinNegoMNMN::negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out,
                                    PinConfNego &result) const {
  if (is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    result = kiv::smev::PluginDsp::PinConfNego_ACCEPTED;
    return 0;
  }
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  int nbr_pin = _nbr_pin;
  if ((_flags & Flags_CST_PIN) == 0) {
    nbr_pin = std::min(in.nbr_pins, out.nbr_pins);
    if (nbr_pin <= 0) {
      nbr_pin = _nbr_pin;
    }
  }
  int nbr_chn = _nbr_chn;
  if ((_flags & Flags_CST_CHN) == 0) {
    nbr_chn = 0;
    if (in.nbr_pins > 0 && in.chn_per_pin != nullptr) {
      nbr_chn = in.chn_per_pin[0];
    } else if (out.nbr_pins > 0 && out.chn_per_pin != nullptr) {
      nbr_chn = out.chn_per_pin[0];
    }
    if (nbr_chn <= 0) {
      nbr_chn = _nbr_chn;
    }
  }
  for (const auto &port : conf.port) {
    if (!has_room(port, nbr_pin)) {
      result = kiv::smev::PluginDsp::PinConfNego_UNACCEPTABLE;
      return 0;
    }
  }
  nbr_data_in = 0;
  nbr_data_out = 0;
  for (auto &port : conf.port) {
    write_port(port, nbr_pin, nbr_chn);
  }
  result = kiv::smev::PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED;
  return 0;
}

int PinNegoMNMN::set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out) {
  if (!is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    return kiv::smev::Err_INVALID_PIN_CONF;
  }
  _nbr_pin = conf.port[kiv::smev::PinDir_IN].nbr_pins;
  _nbr_chn = conf.port[kiv::smev::PinDir_IN].chn_per_pin[0];
  return 0;
}

} // namespace kiv::gesk
