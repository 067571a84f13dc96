#include "kiv/lurn/PluginAudioConf.h"

#include <algorithm>

namespace kiv::lurn {

void PluginAudioConf::set_nbr_pins(kiv::smev::PinDir dir, int nbr_pins) {
  _chn_per_pin_arr[dir].resize(static_cast<size_t>(std::max(nbr_pins, 0)), 1);
}

int PluginAudioConf::get_nbr_pins(kiv::smev::PinDir dir) const {
  return static_cast<int>(_chn_per_pin_arr[dir].size());
}

void PluginAudioConf::set_nbr_chn(kiv::smev::PinDir dir, int pin, int nbr_chn) {
  _chn_per_pin_arr[dir][static_cast<size_t>(pin)] = nbr_chn;
}

int PluginAudioConf::get_nbr_chn(kiv::smev::PinDir dir, int pin) const {
  return _chn_per_pin_arr[dir][static_cast<size_t>(pin)];
}

void PluginAudioConf::set(const ChnNbrArrInOut &chn_nbr_arr) {
  const std::vector<unsigned int> *src_arr[kiv::smev::PinDir_NBR_ELT] = {&chn_nbr_arr.first, &chn_nbr_arr.second};
  for (int dir = 0; dir < kiv::smev::PinDir_NBR_ELT; ++dir) {
    _chn_per_pin_arr[dir].assign(src_arr[dir]->begin(), src_arr[dir]->end());
  }
}

void PluginAudioConf::get(ChnNbrArrInOut &chn_nbr_arr) const {
  std::vector<unsigned int> *dst_arr[kiv::smev::PinDir_NBR_ELT] = {&chn_nbr_arr.first, &chn_nbr_arr.second};
  for (int dir = 0; dir < kiv::smev::PinDir_NBR_ELT; ++dir) {
    dst_arr[dir]->assign(_chn_per_pin_arr[dir].begin(), _chn_per_pin_arr[dir].end());
  }
}

bool PluginAudioConf::operator==(const PluginAudioConf &other) const {
  return _chn_per_pin_arr[0] == other._chn_per_pin_arr[0] && _chn_per_pin_arr[1] == other._chn_per_pin_arr[1];
}

} // namespace kiv::lurn
