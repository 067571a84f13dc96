#include "kiv/tessor/model/SignatureMapParser.h"

#include <cmath>

namespace kiv::tessor::model {

SignatureMapParser::SignatureMapParser(const SignatureMap &signature_map)
    : _info_map(signature_map.use_info_map()), _it(_info_map.begin()), _it_next(_it) {
  if (_it_next != _info_map.end()) {
    ++_it_next;
    take_entry();
  }
}

void SignatureMapParser::take_entry() {
  _bar_pos = _it->first;
  _numerator = static_cast<std::int32_t>(_it->second._numerator);
  _denominator = static_cast<std::int32_t>(_it->second._denominator);
  _advance = 4.0 / static_cast<double>(_denominator);
}

void SignatureMapParser::update(double pos) {
  while (_it_next != _info_map.end() && !(pos < _it_next->first)) {
    _it = _it_next;
    ++_it_next;
    take_entry();
  }
  const double beats = std::trunc((pos - _bar_pos) * static_cast<double>(_denominator) / 4.0);
  _beat_phase = static_cast<std::int32_t>(static_cast<std::int64_t>(beats) % _numerator);
  if (_beat_phase == 0) {
    ++_bar_nbr;
  }
}

void SignatureMapParser::start(double &pos) {
  if (!(pos > 0.0)) {
    pos = 0.0;
    return;
  }
  double beat = 0.0;
  while (true) {
    update(beat);
    const double candidate = beat + _advance;
    if (!(candidate < pos)) {
      break;
    }
    beat = candidate;
  }
  pos = beat;
}

void SignatureMapParser::advance(double pos) { update(pos); }

} // namespace kiv::tessor::model
