#pragma once

namespace kiv::dsp {

// A direct-form I biquad with optional per-sample coefficient glides.
// z-plane coefficients b[3], a[3] with a[0] = 1 (never read). Processing is
// real-time safe: no allocation, no lock.
class Biquad {
public:
  Biquad();
  Biquad(const Biquad &other) = default;
  Biquad &operator=(const Biquad &other) = default;
  virtual ~Biquad() = default;

  void set_z_eq(const float b[3], const float a[3]);
  void get_z_eq(float b[3], float a[3]) const;
  // b = (1, 0, 0), a1 = a2 = 0, state cleared.
  void neutralise();
  void clear_buffers();

  float process_sample(float x);
  // After the sample, b0..b2 add step_b[0..2] and a1, a2 add step_a[1..2].
  float process_sample(float x, const float step_b[3], const float step_a[3]);
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl);
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl, const float step_b[3],
                     const float step_a[3]);
  // Adds the steps once.
  void step_z_eq(const float step_b[3], const float step_a[3]);

private:
  float _z_eq_b[3];
  float _z_eq_a[3];
  float _mem_x[2];
  float _mem_y[2];
  int _mem_pos; // slot of the newer sample
};

} // namespace kiv::dsp
