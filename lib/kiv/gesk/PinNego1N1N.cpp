#include "kiv/gesk/PinNego1N1N.h"

#include "kiv/smev/Err.h"

namespace kiv::gesk {

PinNego1N1N::PinNego1N1N(int nbr_chn) : _nbr_chn(nbr_chn) {}

bool PinNego1N1N::is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out) {
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  return nbr_data_in == 0 && nbr_data_out == 0 && in.nbr_pins == 1 && out.nbr_pins == 1 &&
         in.chn_per_pin != nullptr && out.chn_per_pin != nullptr && in.chn_per_pin[0] > 0 &&
         in.chn_per_pin[0] == out.chn_per_pin[0];
}

bool PinNego1N1N::has_room(const AudioConf &conf) {
  for (const auto &port : conf.port) {
    if (port.max_nbr_pins < 1 || port.chn_per_pin == nullptr) {
      return false;
    }
  }
  return true;
}

void PinNego1N1N::write_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, int nbr_chn) {
  nbr_data_in = 0;
  nbr_data_out = 0;
  for (auto &port : conf.port) {
    port.nbr_pins = 1;
    port.chn_per_pin[0] = nbr_chn;
  }
}

int PinNego1N1N::get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const {
  if (!has_room(conf)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  write_conf(conf, nbr_data_in, nbr_data_out, _nbr_chn);
  return 0;
}

int PinNego1N1N::negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, PinConfNego &result) const {
  if (is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    result = kiv::smev::PluginDsp::PinConfNego_ACCEPTED;
    return 0;
  }
  if (!has_room(conf)) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  int n = 0;
  if (in.nbr_pins > 0) {
    n = in.chn_per_pin[0];
  } else if (out.nbr_pins > 0) {
    n = out.chn_per_pin[0];
  }
  if (n <= 0) {
    n = 2;
  }
  write_conf(conf, nbr_data_in, nbr_data_out, n);
  result = kiv::smev::PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED;
  return 0;
}

int PinNego1N1N::set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out) {
  if (!is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    return kiv::smev::Err_INVALID_PIN_CONF;
  }
  _nbr_chn = conf.port[kiv::smev::PinDir_IN].chn_per_pin[0];
  return 0;
}

} // namespace kiv::gesk
