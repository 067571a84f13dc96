#pragma once

// Four-pole transistor-ladder low-pass: four bilinear one-pole stages, the
// last fed back through a saturating curve, each state softly limited
// beyond +-1, and an output gain compensating the resonance's level loss.
// update_eq uses the exact tangent (feedback constant 11), the fast update
// a polynomial tangent (constant 12).

#include "dsp/Filters.h"

namespace dsp {

class MoogFilterTools {
public:
  // fb, g, b and the target gain from the cut-off ratio a = fc / fs.
  static void update_internal_variables(float &fb, float &g, float &b, float &gain, float fc, float fs, float r);
  static void update_internal_variables_fast(float &fb, float &g, float &b, float &gain, float fc, float fs,
                                             float r);
};

class MoogFilter {
public:
  MoogFilter() { update_eq(); }
  // Also sets the gain smoothing to 1,378.125 / fs per sample.
  void set_sample_freq(float fs);
  void set_freq(float fc) { _fc = fc; }
  void set_reso(float r) { _r = r; }
  void update_eq();
  void set_freq_and_update_eq_fast(float fc);
  float process_sample(float x);
  void process_block(float dst[], const float src[], long nbr_spl);
  void process_block(float buf[], long nbr_spl) { process_block(buf, buf, nbr_spl); }
  // The cut-off of each sample from freq[] (Hz).
  void process_block_fm(float dst[], const float src[], const float freq[], long nbr_spl);
  bool check_denormal() const;
  void clear_buffers();
  float get_target_gain() const { return _gain_target; }
  float get_cur_gain() const { return _gain_cur; }
  float get_fb() const { return _fb; }

private:
  float _fs = 44100;
  float _fc = 1000;
  float _r = 0;
  float _u1 = 0;
  float _s[4] = {0, 0, 0, 0};
  float _b = 0;
  float _g = 0;
  float _fb = 0;
  float _gain_target = 1;
  float _gain_cur = 1;
  float _gain_smooth = 1.0f / 256;
};

// The same ladder with the four states in one aligned vector; a sample rate
// change keeps the smoothing at 1/256. Never copied.
class alignas(16) MoogFilterSse {
public:
  MoogFilterSse() { update_eq(); }
  MoogFilterSse(const MoogFilterSse &) = delete;
  MoogFilterSse &operator=(const MoogFilterSse &) = delete;
  void set_sample_freq(float fs) { _fs = fs; }
  void set_freq(float fc) { _fc = fc; }
  void set_reso(float r) { _r = r; }
  void update_eq();
  void set_freq_and_update_eq_fast(float fc);
  float process_sample(float x);
  void process_block(float dst[], const float src[], long nbr_spl);
  void process_block(float buf[], long nbr_spl) { process_block(buf, buf, nbr_spl); }
  void process_block_fm(float dst[], const float src[], const float freq[], long nbr_spl);
  bool check_denormal() const;
  void clear_buffers();

private:
  alignas(16) float _s[4] = {0, 0, 0, 0};
  float _u1 = 0;
  float _fb = 0;
  float _b = 0;
  float _g = 0;
  float _gain_target = 1;
  float _gain_cur = 1;
  float _gain_smooth = 1.0f / 256;
  float _fs = 44100;
  float _fc = 1000;
  float _r = 0;
};

// High-frequency boost before the ladder and the matching cut after it.
class MoogFilterPreemphasis {
public:
  MoogFilterPreemphasis();
  void set_sample_freq(float fs);
  void process_block_pre(float dst[], const float src[], long nbr_spl) { _pre.process_block(dst, src, nbr_spl); }
  void process_block_pre(float buf[], long nbr_spl) { _pre.process_block(buf, nbr_spl); }
  void process_block_post(float dst[], const float src[], long nbr_spl) { _post.process_block(dst, src, nbr_spl); }
  void process_block_post(float buf[], long nbr_spl) { _post.process_block(buf, nbr_spl); }
  float process_sample_pre(float x) { return _pre.process_sample(x); }
  float process_sample_post(float x) { return _post.process_sample(x); }
  void clear_buffers();

private:
  OnePoleS _pre;
  OnePoleS _post;
};

} // namespace dsp
