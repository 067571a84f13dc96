#include "kiv/gesk/PinNego1Nmono1N.h"

#include "kiv/smev/Err.h"
#include "kiv/smev/PinDir.h"

namespace kiv::gesk {

namespace {

using AudioConf = kiv::smev::PluginDsp::AudioConf;
using AudioConfPort = kiv::smev::PluginDsp::AudioConfPort;

bool has_room(const AudioConfPort &port) {
  return port.max_nbr_pins >= 1 && port.chn_per_pin != nullptr;
}

// The channel count asked for on a side, 0 when none.
int asked(const AudioConfPort &port) {
  if (port.nbr_pins > 0 && port.chn_per_pin != nullptr && port.chn_per_pin[0] > 0) {
    return port.chn_per_pin[0];
  }
  return 0;
}

void write(AudioConf &conf, int &nbr_data_in, int &nbr_data_out, int nbr_chn_in, int nbr_chn_out) {
  nbr_data_in = 0;
  nbr_data_out = 0;
  conf.port[kiv::smev::PinDir_IN].nbr_pins = 1;
  conf.port[kiv::smev::PinDir_IN].chn_per_pin[0] = nbr_chn_in;
  conf.port[kiv::smev::PinDir_OUT].nbr_pins = 1;
  conf.port[kiv::smev::PinDir_OUT].chn_per_pin[0] = nbr_chn_out;
}

} // namespace

PinNego1Nmono1N::PinNego1Nmono1N(int nbr_chn_in, int nbr_chn_out)
    : _nbr_chn_in(nbr_chn_in), _nbr_chn_out(nbr_chn_out) {}

bool PinNego1Nmono1N::is_acceptable(const AudioConf &conf, int nbr_data_in, int nbr_data_out) {
  const auto &in = conf.port[kiv::smev::PinDir_IN];
  const auto &out = conf.port[kiv::smev::PinDir_OUT];
  if (nbr_data_in != 0 || nbr_data_out != 0 || in.nbr_pins != 1 || out.nbr_pins != 1 ||
      in.chn_per_pin == nullptr || out.chn_per_pin == nullptr) {
    return false;
  }
  const int a = in.chn_per_pin[0];
  const int b = out.chn_per_pin[0];
  return a > 0 && b > 0 && (a == b || a == 1);
}

int PinNego1Nmono1N::get_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out) const {
  if (!has_room(conf.port[0]) || !has_room(conf.port[1])) {
    return kiv::smev::Err_NO_ROOM;
  }
  write(conf, nbr_data_in, nbr_data_out, _nbr_chn_in, _nbr_chn_out);
  return 0;
}

int PinNego1Nmono1N::negotiate_pin_conf(AudioConf &conf, int &nbr_data_in, int &nbr_data_out,
                                        PinConfNego &result) const {
  if (is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    result = kiv::smev::PluginDsp::PinConfNego_ACCEPTED;
    return 0;
  }
  if (!has_room(conf.port[0]) || !has_room(conf.port[1])) {
    result = kiv::smev::PluginDsp::PinConfNego_UNACCEPTABLE;
    return 0;
  }
  const int a = asked(conf.port[kiv::smev::PinDir_IN]);
  const int b = asked(conf.port[kiv::smev::PinDir_OUT]);
  int nbr_in = 2;
  int nbr_out = 2;
  if (a == 0 && b != 0) {
    nbr_in = b;
    nbr_out = b;
  } else if (a != 0 && b == 0) {
    nbr_in = a;
    nbr_out = a;
  } else if (a != 0 && b != 0) {
    nbr_in = (a == b) ? a : 1;
    nbr_out = b;
  }
  write(conf, nbr_data_in, nbr_data_out, nbr_in, nbr_out);
  result = kiv::smev::PluginDsp::PinConfNego_MODIFIED_AND_ACCEPTED;
  return 0;
}

int PinNego1Nmono1N::set_pin_conf(const AudioConf &conf, int nbr_data_in, int nbr_data_out) {
  if (!is_acceptable(conf, nbr_data_in, nbr_data_out)) {
    return kiv::smev::Err_INVALID_PIN_CONF;
  }
  _nbr_chn_in = conf.port[kiv::smev::PinDir_IN].chn_per_pin[0];
  _nbr_chn_out = conf.port[kiv::smev::PinDir_OUT].chn_per_pin[0];
  return 0;
}

} // namespace kiv::gesk
