#include "kiv/tessor/model/SigMap.h"

#include <algorithm>
#include <cmath>

namespace kiv::tessor::model {

SigMap::SigMap(const SignatureMap &signature_map, float beat_width, double min_spacing)
    : _info_map(signature_map.use_info_map()), _beat_width(beat_width),
      _min_advance(min_spacing / static_cast<double>(beat_width)), _it(_info_map.begin()), _it_next(_it) {
  if (_it_next != _info_map.end()) {
    ++_it_next;
  }
  update_values();
}

void SigMap::update_values() {
  if (!(_min_advance > 0.25)) {
    _advance = 0.25;
    return;
  }
  const double beat = 4.0 / static_cast<double>(_it->second._denominator);
  if (beat >= _min_advance) {
    _advance = beat;
    return;
  }
  const double bar = static_cast<double>(_it->second._numerator) * beat;
  const double k = std::max(0.0, std::ceil(std::log2(_min_advance / bar)));
  _advance = bar * std::exp2(k);
}

void SigMap::update() {
  if (_it_next != _info_map.end() && !(_it_next->first > _cur_beat)) {
    const double bar_len =
        4.0 * static_cast<double>(_it->second._numerator) / static_cast<double>(_it->second._denominator);
    _it_bar_nbr += static_cast<std::int32_t>(std::floor((_it_next->first - _it->first) / bar_len + 0.5));
    _it = _it_next;
    ++_it_next;
    update_values();
  }
}

std::int32_t SigMap::get_sig_bar() const {
  const double n = static_cast<double>(_it->second._numerator);
  const double d = static_cast<double>(_it->second._denominator);
  return static_cast<std::int32_t>(std::floor((_cur_beat - _it->first) / (4.0 * n / d))) + _it_bar_nbr;
}

std::int32_t SigMap::get_sig_beat() const {
  const double n = static_cast<double>(_it->second._numerator);
  const double d = static_cast<double>(_it->second._denominator);
  return static_cast<std::int32_t>(std::floor(std::fmod((_cur_beat - _it->first) * d / 4.0, n)));
}

std::int32_t SigMap::get_sig_rem() const {
  const double n = static_cast<double>(_it->second._numerator);
  const double d = static_cast<double>(_it->second._denominator);
  const double f = std::fmod((_cur_beat - _it->first) * d / 4.0, n);
  return static_cast<std::int32_t>(std::floor((f - std::floor(f)) * 16.0 / d + 0.5));
}

double SigMap::init(double start, double end) {
  _beat_end = end;
  _cur_beat = 0.0;
  update();
  while (true) {
    double candidate = _cur_beat + _advance;
    if (_it_next != _info_map.end() && _it_next->first > _cur_beat) {
      candidate = std::min(candidate, _it_next->first);
    }
    if (!(candidate < start)) {
      break;
    }
    _cur_beat = candidate;
    update();
  }
  return _cur_beat;
}

double SigMap::next() {
  double position = _cur_beat + _advance;
  // Only a change still ahead stops the step, so the walk always moves on.
  if (_it_next != _info_map.end() && _it_next->first > _cur_beat) {
    position = std::min(position, _it_next->first);
  }
  _cur_beat = position;
  update();
  return _cur_beat;
}

} // namespace kiv::tessor::model
