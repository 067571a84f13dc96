#include "kiv/dsp/LfoOscChaosin.h"

#include "kiv/dsp/LfoOscSin.h"
#include "kiv/math/fnc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiv::dsp {

LfoOscChaosin::LfoOscChaosin() : _rand_gen(uint32_t(reinterpret_cast<uintptr_t>(this) >> 3)) {}

void LfoOscChaosin::do_set_sample_freq(double fs) {
  _phase_gen.set_sample_freq(fs);
  update_retrig_len();
}

void LfoOscChaosin::do_set_period(double per) {
  _phase_gen.set_period(per);
  update_retrig_len();
}

void LfoOscChaosin::do_tick(long nbr_spl) {
  _phase_gen.tick(nbr_spl);
  long rem = nbr_spl;
  if (!_ramping_flag) {
    const long work = std::min(rem, _retrig_len - _retrig_pos);
    _retrig_pos += work;
    rem -= work;
    if (_retrig_pos >= _retrig_len) {
      _retrig_pos = 0;
      start_event();
    }
  }
  if (_ramping_flag && rem > 0) {
    _ramp_pos += _speed * double(rem);
    if (_ramp_pos > 1) {
      end_event();
    }
  }
  update_phase_shift();
}

double LfoOscChaosin::do_get_val() const {
  double p = _phase_gen.get_phase() + _phase_shift + 1;
  p -= std::floor(p);
  return LfoOscSin::compute(p);
}

void LfoOscChaosin::do_clear_buffers() {
  _rand_gen.set_seed(1);
  _retrig_pos = 0;
  end_event();
}

void LfoOscChaosin::update_retrig_len() {
  const double len = 2.0 / 3.0 * _phase_gen.get_period() * _phase_gen.get_sample_freq();
  _retrig_len = std::max(long(std::floor(len + 0.5)), 1L);
  _retrig_pos = std::min(_retrig_pos, _retrig_len);
}

void LfoOscChaosin::start_event() {
  const double scale = 1.0 / 2147483648.0;
  const float x = float(4 * (double(_rand_gen.gen_rnd()) * scale) - 2);
  const double l = math::Approx::exp2(x);
  const double len = l * _phase_gen.get_period() * _phase_gen.get_sample_freq();
  _speed = (len > 0) ? 2 / len : 2;
  _ramp_pos = -1;
  _ramping_flag = true;
  if ((_rand_gen.gen_rnd() & 0xFF) < 80) {
    _dest = Dest_GO;
    _amp = 0;
  } else {
    _dest = Dest_STAY;
    const double r = double(_rand_gen.gen_rnd()) * scale;
    _amp = r * r;
  }
  if (l < 1 && _dest == Dest_GO) {
    _dir = Dir_POS;
  } else {
    _dir = ((_rand_gen.gen_rnd() & 1) == 0) ? Dir_NEG : Dir_POS;
  }
}

void LfoOscChaosin::end_event() {
  _ramping_flag = false;
  _ramp_pos = 0;
  _speed = 0;
  _phase_shift = 0;
  _amp = 0;
  _dest = Dest_STAY;
  _dir = Dir_POS;
}

void LfoOscChaosin::update_phase_shift() {
  if (!_ramping_flag) {
    _phase_shift = 0;
    return;
  }
  const double d = _ramp_pos;
  double shift = 0;
  if (_dest == Dest_STAY) {
    const double u = 1 - d * d;
    shift = u * u * _amp;
  } else {
    shift = d * (3 - d * d) / 4 + 0.5;
  }
  _phase_shift = (_dir == Dir_NEG) ? -shift : shift;
}

} // namespace kiv::dsp
