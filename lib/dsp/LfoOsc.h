#pragma once

// Low-frequency oscillators of LfoModule, ticked once per block with the
// block's sample count and read between ticks. Phase 0..1, period in
// seconds, 44,100 Hz and 1 s after construction.

#include "dsp/FastRand.h"

#include <cstdint>

namespace dsp {

class LfoOscInterface {
public:
  virtual ~LfoOscInterface() = default;
  void set_sample_freq(float fs) { do_set_sample_freq(fs); }
  void set_period(float per) { do_set_period(per); }
  void set_phase(double phase) { do_set_phase(phase); }
  void set_variation(int index, float val) { do_set_variation(index, val); }
  bool is_using_variation(int index) const { return do_is_using_variation(index); }
  void tick(long nbr_spl) { do_tick(nbr_spl); }
  float get_val() const { return do_get_val(); }
  double get_phase() const { return do_get_phase(); }
  void clear_buffers() { do_clear_buffers(); }

  // sin(2 pi x) for 0 <= x < 1 by a cubic per quarter: exact at the quarters.
  static float sin_poly(double x);
  // -cos(pi x) rising from -1 to 1 over 0..1, by the half polynomial.
  static float half_cos_poly(double x);

private:
  virtual void do_set_sample_freq(float fs) = 0;
  virtual void do_set_period(float per) = 0;
  virtual void do_set_phase(double phase) = 0;
  virtual void do_set_variation(int /*index*/, float /*val*/) {}
  virtual bool do_is_using_variation(int /*index*/) const { return false; }
  virtual void do_tick(long nbr_spl) = 0;
  virtual float do_get_val() const = 0;
  virtual double do_get_phase() const = 0;
  virtual void do_clear_buffers() {}
};

class LfoOscPhaseHandler {
public:
  void set_sample_freq(float fs) {
    _fs = fs;
    update();
  }
  void set_period(float per) {
    _per = per;
    update();
  }
  void set_phase(double phase) { _phase = phase; }
  double get_phase() const { return _phase; }
  float get_sample_freq() const { return _fs; }
  float get_period() const { return _per; }
  void tick(long nbr_spl);

private:
  void update() { _step = 1.0 / (double(_fs) * double(_per)); }

  double _phase = 0;
  double _step = 1.0 / 44100;
  float _fs = 44100;
  float _per = 1;
};

// The shapes that hold only a phase.
template <class F>
class LfoOscPhaseShape : public LfoOscInterface {
private:
  void do_set_sample_freq(float fs) override { _ph.set_sample_freq(fs); }
  void do_set_period(float per) override { _ph.set_period(per); }
  void do_set_phase(double phase) override { _ph.set_phase(phase); }
  void do_tick(long nbr_spl) override { _ph.tick(nbr_spl); }
  float do_get_val() const override { return F::eval(_ph.get_phase()); }
  double do_get_phase() const override { return _ph.get_phase(); }

  LfoOscPhaseHandler _ph;
};

struct LfoShapeSin {
  static float eval(double p) { return LfoOscInterface::sin_poly(p); }
};
struct LfoShapeTriangle {
  static float eval(double p) { return static_cast<float>((p * 4 - 2 < 0 ? 2 - p * 4 : p * 4 - 2) - 1); }
};
struct LfoShapeSquare {
  static float eval(double p) { return p < 0.5 ? 1.0f : -1.0f; }
};
struct LfoShapeSaw {
  static float eval(double p) { return static_cast<float>(2 * p - 1); }
};
struct LfoShapeHalfCos {
  static float eval(double p) { return LfoOscInterface::half_cos_poly(p); }
};

using LfoOscSin = LfoOscPhaseShape<LfoShapeSin>;
using LfoOscTriangle = LfoOscPhaseShape<LfoShapeTriangle>;
using LfoOscSquare = LfoOscPhaseShape<LfoShapeSquare>;
using LfoOscSaw = LfoOscPhaseShape<LfoShapeSaw>;
using LfoOscHalfCos = LfoOscPhaseShape<LfoShapeHalfCos>;

// A new random value in [-1, 1) at every tick.
class LfoOscNoiseWhite : public LfoOscInterface {
public:
  LfoOscNoiseWhite() { _rnd.set_seed_natural(); }

private:
  void do_set_sample_freq(float fs) override { _ph.set_sample_freq(fs); }
  void do_set_period(float per) override { _ph.set_period(per); }
  void do_set_phase(double phase) override { _ph.set_phase(phase); }
  void do_tick(long nbr_spl) override;
  float do_get_val() const override { return _val; }
  double do_get_phase() const override { return _ph.get_phase(); }
  void do_clear_buffers() override;

  LfoOscPhaseHandler _ph;
  FastRand _rnd;
  float _val = 0;
};

// Random values every 256 samples through one (brown) or two (red)
// smoothing poles.
class LfoOscNoiseBrown : public LfoOscInterface {
public:
  LfoOscNoiseBrown();

protected:
  void update();
  void step_rand();

  LfoOscPhaseHandler _ph;
  FastRand _rnd;
  long _counter = 0;
  float _coef = 0;
  float _gain = 0;
  float _val = 0;
  float _val2 = 0;

private:
  void do_set_sample_freq(float fs) override;
  void do_set_period(float per) override;
  void do_set_phase(double phase) override { _ph.set_phase(phase); }
  void do_tick(long nbr_spl) override;
  float do_get_val() const override { return _val; }
  double do_get_phase() const override { return _ph.get_phase(); }
  void do_clear_buffers() override;
};

class LfoOscNoiseRed : public LfoOscNoiseBrown {
public:
  LfoOscNoiseRed() { clear_buffers(); }

private:
  float do_get_val() const override { return _val2; }
};

// A sine whose phase jumps in steps; variation 0 the speed of the steps,
// 1 their number (2..8).
class LfoOscNPhase : public LfoOscInterface {
public:
  LfoOscNPhase() { update_period(); }

private:
  void do_set_sample_freq(float fs) override {
    _fs = fs;
    update_period();
  }
  void do_set_period(float per) override {
    _per = per;
    update_period();
  }
  void do_set_phase(double phase) override;
  void do_set_variation(int index, float val) override;
  bool do_is_using_variation(int index) const override { return index == 0 || index == 1; }
  void do_tick(long nbr_spl) override;
  float do_get_val() const override;
  double do_get_phase() const override { return _phase; }
  void update_period();

  float _fs = 44100;
  double _phase = 0;
  double _step = 0;
  double _step_pos = 0;
  double _step_speed = 0;
  float _var[2] = {0, 0};
  float _per = 1;
  float _speed_mul = 1;
  float _inv_nbr_steps = 0.5f;
  std::int32_t _nbr_steps = 2;
};

// A sine whose phase is pushed around by random events.
class LfoOscChaosin : public LfoOscInterface {
public:
  LfoOscChaosin() {
    _rnd.set_seed_natural();
    update_wait();
  }

private:
  void do_set_sample_freq(float fs) override {
    _ph.set_sample_freq(fs);
    update_wait();
  }
  void do_set_period(float per) override {
    _ph.set_period(per);
    update_wait();
  }
  void do_set_phase(double phase) override { _ph.set_phase(phase); }
  void do_tick(long nbr_spl) override;
  float do_get_val() const override;
  double do_get_phase() const override { return _ph.get_phase(); }
  void do_clear_buffers() override;
  void update_wait();
  void start_event();

  std::int32_t _wait_len = 256;
  std::int32_t _wait_cnt = 0;
  float _evt_pos = 0;
  float _evt_step = 0;
  float _offset = 0;
  float _amp2 = 1;
  LfoOscPhaseHandler _ph;
  FastRand _rnd;
  int _shape = 0;
  int _sign = 0;
  bool _evt_flag = false;

public:
  std::int32_t get_wait_len() const { return _wait_len; }
};

} // namespace dsp
