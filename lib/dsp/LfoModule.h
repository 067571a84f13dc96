#pragma once

#include "dsp/LfoOsc.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace dsp {

// One oscillator of ten shapes, swapped in place without allocation, with a
// sample-and-hold stage and a smoothing stage (times as fractions of the
// period). Ticked once per block.
class LfoModule {
public:
  enum Type {
    Type_SINE = 0,
    Type_TRIANGLE,
    Type_SQUARE,
    Type_SAW,
    Type_HALF_COS,
    Type_NOISE_WHITE,
    Type_NOISE_BROWN,
    Type_NOISE_RED,
    Type_N_PHASE,
    Type_CHAOSIN,
    Type_NBR_ELT
  };

  LfoModule();
  ~LfoModule();
  LfoModule(const LfoModule &) = delete;
  LfoModule &operator=(const LfoModule &) = delete;

  // 0..9; keeps the phase. Other values are ignored.
  void set_type(int type);
  int get_type() const { return _type; }
  void set_sample_freq(float fs);
  void set_period(float per);
  void set_variation(int index, float val);
  bool is_using_variation(int index) const { return use_osc().is_using_variation(index); }
  void set_snh(float frac);
  float get_snh() const { return _snh_time; }
  void set_smooth(float frac);
  float get_smooth() const { return _smooth_time; }
  void set_phase(double phase);
  double get_phase() const { return use_osc().get_phase(); }
  LfoOscInterface &use_osc() { return *std::launder(reinterpret_cast<LfoOscInterface *>(_storage)); }
  const LfoOscInterface &use_osc() const {
    return *std::launder(reinterpret_cast<const LfoOscInterface *>(_storage));
  }
  void tick(long nbr_spl);
  float get_val() const;
  void clear_buffers();

private:
  static constexpr std::size_t STORAGE_SIZE =
      std::max({sizeof(LfoOscSin), sizeof(LfoOscTriangle), sizeof(LfoOscSquare), sizeof(LfoOscSaw),
                sizeof(LfoOscHalfCos), sizeof(LfoOscNoiseWhite), sizeof(LfoOscNoiseBrown), sizeof(LfoOscNoiseRed),
                sizeof(LfoOscNPhase), sizeof(LfoOscChaosin)});
  static constexpr std::size_t STORAGE_ALIGN =
      std::max({alignof(LfoOscSin), alignof(LfoOscNoiseWhite), alignof(LfoOscNoiseBrown), alignof(LfoOscNPhase),
                alignof(LfoOscChaosin)});

  void construct_osc(int type);
  void apply_osc_settings();
  void update_snh();
  void update_smooth();
  void tick_sub(long nbr_spl);

  alignas(STORAGE_ALIGN) unsigned char _storage[STORAGE_SIZE];
  float _fs = 44100;
  float _per = 1;
  float _var[2] = {0, 0};
  float _snh_time = 0;
  float _smooth_time = 0;
  int _type = -1;
  bool _snh_flag = false;
  bool _smooth_flag = false;
  double _snh_pos = 0;
  double _snh_step = 0;
  float _snh_val = 0;
  float _smooth_val = 0;
  float _smooth_coef = 0;
};

} // namespace dsp
