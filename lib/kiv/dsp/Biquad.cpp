#include "kiv/dsp/Biquad.h"

namespace kiv::dsp {

Biquad::Biquad() {
  neutralise();
}

void Biquad::set_z_eq(const float b[3], const float a[3]) {
  for (int i = 0; i < 3; ++i) {
    _z_eq_b[i] = b[i];
  }
  _z_eq_a[0] = 1;
  _z_eq_a[1] = a[1];
  _z_eq_a[2] = a[2];
}

void Biquad::get_z_eq(float b[3], float a[3]) const {
  for (int i = 0; i < 3; ++i) {
    b[i] = _z_eq_b[i];
    a[i] = _z_eq_a[i];
  }
}

void Biquad::neutralise() {
  _z_eq_b[0] = 1;
  _z_eq_b[1] = 0;
  _z_eq_b[2] = 0;
  _z_eq_a[0] = 1;
  _z_eq_a[1] = 0;
  _z_eq_a[2] = 0;
  clear_buffers();
}

void Biquad::clear_buffers() {
  _mem_x[0] = 0;
  _mem_x[1] = 0;
  _mem_y[0] = 0;
  _mem_y[1] = 0;
  _mem_pos = 0;
}

float Biquad::process_sample(float x) {
  const int n1 = _mem_pos;
  const int n2 = 1 - n1;
  const float y = _z_eq_b[0] * x + _z_eq_b[1] * _mem_x[n1] + _z_eq_b[2] * _mem_x[n2] -
                  (_z_eq_a[1] * _mem_y[n1] + _z_eq_a[2] * _mem_y[n2]);
  _mem_x[n2] = x;
  _mem_y[n2] = y;
  _mem_pos = n2;
  return y;
}

float Biquad::process_sample(float x, const float step_b[3], const float step_a[3]) {
  const float y = process_sample(x);
  step_z_eq(step_b, step_a);
  return y;
}

void Biquad::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst_ptr[i] = process_sample(src_ptr[i]);
  }
}

void Biquad::process_block(float dst_ptr[], const float src_ptr[], long nbr_spl, const float step_b[3],
                           const float step_a[3]) {
  for (long i = 0; i < nbr_spl; ++i) {
    dst_ptr[i] = process_sample(src_ptr[i], step_b, step_a);
  }
}

void Biquad::step_z_eq(const float step_b[3], const float step_a[3]) {
  _z_eq_b[0] += step_b[0];
  _z_eq_b[1] += step_b[1];
  _z_eq_b[2] += step_b[2];
  _z_eq_a[1] += step_a[1];
  _z_eq_a[2] += step_a[2];
}

} // namespace kiv::dsp
