#pragma once

// Envelope generators. Sections: 0 off, 1 attack, 2 decay, 3 sustain (a
// slow fall to 0 unless endless), 4 release. Times in seconds.

#include <cstdint>

namespace dsp {

// Straight-line segments; the sustain is endless from 1,998 s on. Setters
// take effect when the next section starts.
class AdsrLin {
public:
  static constexpr float ENDLESS_SUSTAIN = 1998;

  void set_sample_freq(float fs) { _fs = fs; }
  void set_attack_time(float t) { _atk = t; }
  void set_decay_time(float t) { _dcy = t; }
  void set_sustain_level(float l) { _sus_lvl = l; }
  void set_sustain_time(float t) { _sus = t; }
  void set_release_time(float t) { _rls = t; }

  // The attack starts from the current value.
  void note_on();
  void note_off();
  // In the attack: restart from 0, still ending at 1 on time.
  void kill_ramps();
  void clear_buffers();
  void process_block(float out[], long nbr_spl);
  void process_block_mul(float buf[], long nbr_spl);
  void skip_block(long nbr_spl);
  float process_sample();
  float get_val() const { return static_cast<float>(_val); }
  int get_cur_section() const { return _section; }

private:
  void step_one();
  void set_next_section();
  std::int32_t duration(float t) const;

  float _fs = 44100;
  float _atk = 0.01f;
  float _dcy = 0.1f;
  float _sus_lvl = 0.85f;
  float _sus = 4;
  float _rls = 0.25f;
  double _val = 0;
  double _step = 0;
  std::int32_t _rem = INT32_MAX;
  std::int32_t _section = 0;
};

// One exponential segment: value = offset + d, d multiplied by the factor
// every sample; the offset lies the minimum distance beyond the end value,
// so the segment ends after a finite count.
class EnvRCSection {
public:
  EnvRCSection() { compute_nbr_rem_spl(); }
  void setup_partial(float end_val, float factor, float min_dist);
  void set_val_direct(float x);
  void compute_nbr_rem_spl();
  void set_val(float x) {
    set_val_direct(x);
    compute_nbr_rem_spl();
  }
  void setup(float end_val, float factor, float min_dist);
  void setup(float end_val, float factor, float min_dist, std::int32_t nbr_rem_spl);
  void setup_and_set_val(float end_val, float factor, float min_dist, float x);
  float get_val() const { return _offset + _d; }
  std::int32_t get_nbr_rem_spl() const { return _rem; }
  float process_sample();
  void process_block(float out[], long nbr_spl);
  void process_block_mul(float buf[], long nbr_spl);
  void skip_block(long nbr_spl);

private:
  float _d = 1;
  float _min_dist = 1.0f / 256;
  float _end_val = 0;
  float _factor = 255.0f / 256;
  float _offset = 0;
  std::int32_t _rem = 0;
};

// Exponential ("RC") segments; the sustain is endless from 1,999 s on.
class AdsrRC {
public:
  static constexpr float ENDLESS_SUSTAIN = 1999;

  AdsrRC();
  void set_sample_freq(float fs);
  void set_attack_time(float t);
  void set_attack_virtual_level(float l);
  void set_decay_time(float t);
  void set_sustain_time(float t);
  void set_sustain_level(float l);
  void set_release_time(float t);

  void note_on();
  void note_off();
  void kill_ramps();
  void clear_buffers();
  float process_sample();
  void process_block(float out[], long nbr_spl);
  void process_block_mul(float buf[], long nbr_spl);
  void skip_block(long nbr_spl);
  float get_val() const { return _val; }
  int get_cur_section() const { return _section; }

private:
  enum Mode { Mode_OUT, Mode_MUL, Mode_SKIP };
  void run(float buf[], long nbr_spl, Mode mode);
  void update_attack();
  void update_decay();
  void update_sustain();
  void update_release();
  void check_and_set_next_section();
  float nbr_spl(float t) const { return t * _fs; }

  float _fs = 44100;
  float _atk = 0.005f;
  float _atk_lvl = 1.5f;
  float _dcy = 0.05f;
  float _sus = 1999;
  float _sus_lvl = 0.75f;
  float _rls = 0.1f;
  float _val = 0;
  std::int32_t _section = 0;
  EnvRCSection *_cur_ptr = nullptr;
  EnvRCSection _seg_atk;
  EnvRCSection _seg_dcy;
  EnvRCSection _seg_sus;
  EnvRCSection _seg_rls;
  EnvRCSection *_seg_arr[5] = {nullptr, &_seg_atk, &_seg_dcy, &_seg_sus, &_seg_rls};
};

} // namespace dsp
