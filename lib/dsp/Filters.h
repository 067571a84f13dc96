#pragma once

// First- and second-order recursive filters, their analogue prototypes
// (equations in s by rising power, s normalised to 2 pi f0, turned into
// digital coefficients by the prewarped bilinear transform) and design
// formulas. Float samples and coefficients; the design runs in double.

#include <complex>
#include <cstdint>

namespace dsp {

constexpr float ANTI_DENORMAL = 1e-20f;

// True for a denormal float (zero exponent, nonzero rest).
bool is_denormal(float x);

class OnePole {
public:
  void set_z_eq(const float b[2], const float a[2]);
  void process_block(float dst[], const float src[], long nbr_spl);
  void process_block(float buf[], long nbr_spl) { process_block(buf, buf, nbr_spl); }
  void process_block_nd(float dst[], const float src[], long nbr_spl);
  float process_sample(float x);
  float get_latest_output_sample() const { return _y1; }
  void set_mem_dc(float x) { _x1 = x; }
  void clip_memory(float limit);
  void clear_buffers() { _x1 = _y1 = 0; }
  bool check_denormal() const { return !is_denormal(_y1); }
  // A denormal or negative zero output memory becomes +0.
  void kill_denormal();
  float get_b0() const { return _b0; }
  float get_b1() const { return _b1; }
  float get_a1() const { return _a1; }

protected:
  float _b0 = 1;
  float _b1 = 0;
  float _a0 = 1;
  float _a1 = 0;
  float _x1 = 0;
  float _y1 = 0;
};

class OnePoleS : public OnePole {
public:
  OnePoleS() { transform_s_to_z(); }
  void set_sample_freq(float fs) {
    _fs = fs;
    transform_s_to_z();
  }
  void set_freq(float f0) { _f0 = f0; }
  void set_s_eq(const float bs[2], const float as[2]);
  void transform_s_to_z();

protected:
  float _bs[2] = {1, 1};
  float _as[2] = {1, 1};
  float _fs = 44100;
  float _f0 = 1000;
};

// High-pass s / (s + 1) at 5 Hz.
class DcKiller1 {
public:
  DcKiller1();
  virtual ~DcKiller1() = default;
  void set_sample_freq(float fs) { _filter.set_sample_freq(fs); }
  void clear_buffers() { _filter.clear_buffers(); }
  float process_sample(float x) { return _filter.process_sample(x); }
  void process_block(float buf[], long nbr_spl) { _filter.process_block(buf, nbr_spl); }
  float get_latest_output_sample() const { return _filter.get_latest_output_sample(); }

private:
  OnePoleS _filter;
};

class Shelf : public OnePoleS {
public:
  Shelf();
  void set_level(float level) { _level = level; }
  // Gain 1 below f0, the level above.
  void make_high_shelf();
  // The level below f0, 1 above.
  void make_low_shelf();

private:
  float _level = 0;
};

// (g + z^-1) / (1 + g z^-1).
class AllPassZ1p {
public:
  void set_coefs(float g) { _g = g; }
  float process_sample(float x) {
    const float y = _g * (x - _y1) + _x1;
    _x1 = x;
    _y1 = y;
    return y;
  }
  void process_block(float dst[], const float src[], long nbr_spl);
  void process_block(float buf[], long nbr_spl) { process_block(buf, buf, nbr_spl); }
  void process_block_nd(float dst[], const float src[], long nbr_spl);
  void process_block_nd(float buf[], long nbr_spl) { process_block_nd(buf, buf, nbr_spl); }
  void clip_memory(float limit);
  void clear_buffers() { _x1 = _y1 = 0; }
  bool check_denormal() const { return !is_denormal(_y1); }

private:
  float _g = 0;
  float _x1 = 0;
  float _y1 = 0;
};

// Peak follower of the limit operations.
class EnvFollowerBase {
public:
  void set_coefs(float atk, float rls) {
    _atk = atk;
    _rls = rls;
  }
  float process_sample(float x);
  float get_val() const { return _e; }

private:
  float _e = 0;
  float _atk = 1;
  float _rls = 0;
};

class Biquad {
public:
  void set_z_eq(const float b[3], const float a[3]);
  float process_sample(float x);
  void process_block(float dst[], const float src[], long nbr_spl);
  void process_block(float buf[], long nbr_spl) { process_block(buf, buf, nbr_spl); }
  void process_block_mix(float dst[], const float src[], long nbr_spl);
  void process_block_mix(float buf[], long nbr_spl) { process_block_mix(buf, buf, nbr_spl); }
  void process_block_nd(float dst[], const float src[], long nbr_spl);
  void process_block_nd(float buf[], long nbr_spl) { process_block_nd(buf, buf, nbr_spl); }
  // Output y becomes y - y^3 / (6 limit^2), inside the feedback.
  float process_sample_clip(float x, float limit);
  void process_block_clip(float dst[], const float src[], long nbr_spl, float limit);
  void process_block_clip(float buf[], long nbr_spl, float limit) { process_block_clip(buf, buf, nbr_spl, limit); }
  // Output divided by the follower's level of y * gain when above 1.
  float process_sample_limit(float x, EnvFollowerBase &env, float gain);
  void process_block_limit(float dst[], const float src[], long nbr_spl, EnvFollowerBase &env, float gain);
  void process_block_limit(float buf[], long nbr_spl, EnvFollowerBase &env, float gain) {
    process_block_limit(buf, buf, nbr_spl, env, gain);
  }
  void clip_memory(float limit);
  void clip_memory_fast(float limit);
  void set_mem_dc(float x) { _xm[0] = _xm[1] = x; }
  void clear_buffers();
  bool check_denormal() const { return !is_denormal(_ym[0]) && !is_denormal(_ym[1]); }
  void kill_denormal();
  void apply_volume(float g) {
    _b0 *= g;
    _b1 *= g;
    _b2 *= g;
  }
  int get_mem_pos() const { return _p; }
  // Complex response at f for the sample rate fs.
  std::complex<double> response(double f, double fs) const;

protected:
  template <int MODE>
  void run(float dst[], const float src[], long nbr_spl);

  float _b0 = 1;
  float _b1 = 0;
  float _b2 = 0;
  float _a0 = 1;
  float _a1 = 0;
  float _a2 = 0;
  float _xm[2] = {0, 0};
  float _ym[2] = {0, 0};
  std::int32_t _p = 0;
};

class BiquadS : public Biquad {
public:
  BiquadS() { transform_s_to_z(); }
  void set_sample_freq(float fs) {
    _fs = fs;
    transform_s_to_z();
  }
  void set_freq(float f0) { _f0 = f0; }
  void set_s_eq(const float bs[3], const float as[3]);
  void transform_s_to_z();
  void transform_s_to_z_fast();
  double wrap_freq_blt(double f) const;
  float wrap_freq_blt_fast(float f) const;

protected:
  float _bs[3] = {1, 2, 1};
  float _as[3] = {1, 2, 1};
  float _fs = 44100;
  float _f0 = 1000;
};

class Filter2p : public BiquadS {
public:
  enum Type { Type_LOW_PASS = 0, Type_HIGH_PASS, Type_RESONATOR, Type_BAND_PASS };
  Filter2p() { update_eq(); }
  void set_type(std::int32_t type) { _type = type; }
  void set_reso(float r) { _r = r; }
  void set_q(float q) { _q = q; }
  void update_eq();

private:
  std::int32_t _type = Type_RESONATOR;
  float _r = 1;
  float _q = 1;
};

class FilterSTransform {
public:
  using Cplx = std::complex<double>;
  static void real_roots_2_eq1(double eq[2], double root, double gain);
  static void real_roots_2_eq2(double eq[3], double r1, double r2, double gain);
  static void cplx_roots_2_eq2(double eq[3], Cplx root, double gain);
  static double bilinear_prewarp_freq(double fs, double f);
  static double bilinear_prewarp_mul(double fs, double f0, double f);
  static void bilinear_prewarp_biquad(double fs, double f0, double b_eq[3], double a_eq[3]);
  static void lp_2_pb_polezero(Cplx &p1, Cplx &p2, Cplx pole, double bw);
  static void lp_2_pb_all_pole_biq(Filter2p &biq1, Filter2p &biq2, Cplx pole, double bw, double fc);
};

} // namespace dsp
