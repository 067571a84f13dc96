#pragma once

// Signal generators: a rotating-vector sine/cosine, a cheap noise built from
// float bit patterns, and a vectorizer that cuts a block of a waveform into
// straight segments between its discontinuities.

#include <cstdint>

namespace dsp {

class OscSinCosEulerBase {
public:
  virtual ~OscSinCosEulerBase() = default;
  // Rotates (cos, sin) by the step angle.
  void step() {
    const float u = _u * _step_cos - _v * _step_sin;
    const float v = _v * _step_cos + _u * _step_sin;
    _u = u;
    _v = v;
  }
  float get_cos() const { return _u; }
  float get_sin() const { return _v; }
  void clear_buffers() {
    _u = 1;
    _v = 0;
  }
  // Back to length 1 against the rotation's slow drift.
  void correct();

protected:
  float _u = 1;
  float _v = 0;
  float _step_cos = 1;
  float _step_sin = 0;
};

class OscSinCosEuler : public OscSinCosEulerBase {
public:
  void set_sample_freq(float fs) {
    _fs = fs;
    update_step();
  }
  void set_freq(float f) {
    _freq = f;
    update_step();
  }
  void update_step();

private:
  float _fs = 44100;
  float _freq = 0;
};

// Random sign, magnitude from the level to just under twice it (only the
// top seven mantissa bits vary).
class GenWhiteNoiseFast {
public:
  std::uint32_t set_new_rand_state() {
    _state = _state * 1234567u + 890123u;
    return _state;
  }
  // Rounded down to a power of two.
  void set_rough_level(float level);
  float get_max_level() const;
  float process_sample();
  void process_block(float out[], long nbr_spl);
  void process_block_mix(float buf[], long nbr_spl);

private:
  std::uint32_t _state = 1;
  std::uint32_t _exp_pattern = 0x3F000000u;
};

// A waveform as a function of the phase with known discontinuities.
class WfGenInterface {
public:
  virtual ~WfGenInterface() = default;
  std::int32_t get_nbr_discont() const { return do_get_nbr_discont(); }
  // Rising within [0, 1).
  double get_discont_phase(std::int32_t index) const { return do_get_discont_phase(index); }
  float get_val(double phase) const { return do_get_val(phase); }

protected:
  virtual std::int32_t do_get_nbr_discont() const = 0;
  virtual double do_get_discont_phase(std::int32_t index) const = 0;
  virtual float do_get_val(double phase) const = 0;
};

// Cuts a block into segments ending just before each discontinuity and the
// phase wrap: start(n); while (end()) { render; next(); }
class OscLoFiVectorizer {
public:
  void set_waveform_gen(const WfGenInterface &wf) { _wf_ptr = &wf; }
  void set_phase(double phase) { _phase = phase; }
  void set_step(double step) { _step = step; }
  void start(std::int32_t nbr_spl);
  // True while samples are left.
  bool end() const { return _left > 0; }
  void next();
  std::int32_t get_seg_len() const { return _seg_len; }
  double get_phase_beg() const { return _seg_beg; }
  double get_phase_end() const { return _seg_end; }
  double get_phase() const { return _phase; }

private:
  void compute_segment();

  const WfGenInterface *_wf_ptr = nullptr;
  double _margin = 1e-6;
  double _step = 0.001;
  double _phase = 0;
  double _seg_beg = 0;
  double _seg_end = 0;
  std::int32_t _left = 0;
  std::int32_t _seg_len = 0;
};

} // namespace dsp
