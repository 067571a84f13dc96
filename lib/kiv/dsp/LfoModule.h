#pragma once

#include "kiv/dsp/LfoOscInterface.h"

#include <cstddef>

namespace kiv::dsp {

// A low-frequency oscillator of selectable waveform, with an optional
// sample-and-hold and an optional smoother on its output. The oscillator is
// built in the module's own storage, so changing the waveform allocates
// nothing: every operation is real-time safe. Values -1 to 1, phases 0 to 1.
class LfoModule {
public:
  enum WfType {
    WfType_CUSTOM = -2, // an oscillator owned elsewhere, see use_osc
    WfType_INVALID = -1,
    WfType_SINE = 0,
    WfType_TRIANGLE,
    WfType_SQUARE,
    WfType_SAW,
    WfType_HALF_COS,
    WfType_WHITE_NOISE,
    WfType_BROWN_NOISE,
    WfType_RED_NOISE,
    WfType_N_PHASE,
    WfType_CHAOSIN,
    WfType_VARISLOPE,
    WfType_NBR_ELT
  };

  // Bytes of in-place storage: the largest oscillator.
  static const std::size_t MAX_OSC_SIZE;

  LfoModule();
  LfoModule(const LfoModule &other) = delete;
  LfoModule &operator=(const LfoModule &other) = delete;
  virtual ~LfoModule();

  // A type outside 0 to WfType_NBR_ELT - 1 changes nothing. The phase is kept.
  void set_type(WfType type);
  WfType get_type() const { return _type; }
  // Drives an oscillator that stays the caller's (and must outlive its use).
  void use_osc(LfoOscInterface &osc);
  void set_sample_freq(double fs);
  // Seconds, > 0.
  void set_period(double per);
  void set_phase(double phase);
  double get_phase() const;
  void set_variation(int param, double val);
  // Holds the value for period × ratio; 1e-6 or less switches it off.
  void set_snh(double ratio);
  // Smooths over about period × amount; 0 or less switches it off.
  void set_smooth(double amount);
  void tick(long nbr_spl);
  double get_val() const;
  // Clears the oscillator and restarts from phase 0.
  void clear_buffers();

private:
  LfoOscInterface &use_cur_osc();
  const LfoOscInterface &use_cur_osc() const;
  void destroy_osc();
  void build_osc(WfType type);
  void tick_sub(long nbr_spl);
  void update_snh();
  void update_smooth();
  double get_held_val() const;

  alignas(std::max_align_t) unsigned char _osc[192];
  LfoOscInterface *_custom_ptr = nullptr;
  double _sample_freq = 44100;
  double _period = 1;
  double _variation_arr[LfoOscInterface::Variation_NBR_ELT] = {0, 0};
  double _snh_ratio = 0;
  double _smooth = 0;
  WfType _type = WfType_INVALID;
  bool _snh_flag = false;
  bool _smooth_flag = false;
  double _snh_pos = 0;
  double _snh_step = 0;
  double _snh_state = 0;
  double _smooth_state = 0;
  float _smooth_spl_coef = 1; // per sample
  float _smooth_spl_coef_l2 = 0;
};

} // namespace kiv::dsp
