#pragma once

#include "kiv/dsp/DelayLineFracFir4Base.h"

namespace kiv::dsp {

// A feedback comb filter, y[n] = x[n] + feedback × y[n - fs / freq], its
// delay a fractional number of samples read through the interpolator that
// IM makes (InterpFirMakerLagrange4<float>). FP processes the fed-back
// sample and OP the output (FilterBypass for none). set_sample_freq and
// set_min_freq size the line and belong off the audio thread; the rest is
// real-time safe.
template <class IM, class FP, class OP>
class FilterComb {
public:
  FilterComb();

  void set_sample_freq(float fs);
  // Hz: the lowest frequency the line holds; raises the frequency to it.
  void set_min_freq(float freq);
  float get_max_freq() const { return _sample_freq * 0.25f; }
  // Hz, held to the minimum and maximum frequencies.
  void set_freq(float freq);
  float get_freq() const { return _freq; }
  void set_feedback(float fdbk);
  float get_feedback() const { return _feedback; }
  float process_sample(float x);
  void process_block(float dst_ptr[], const float src_ptr[], long nbr_spl);
  // Glides the frequency and the feedback to the given ones over the block.
  void process_block_vff(float dst_ptr[], const float src_ptr[], long nbr_spl, float freq, float feedback);
  void clear_buffers();

private:
  struct VariableFreqFeedbackData {
    float _cur_feedback;
    float _feedback_step;
    float _cur_period;
    float _period_step;
  };

  void update_buffer();
  void update_interpolator();
  void set_period(float period, float fir[4]);
  float clamp_freq(float freq) const;

  float _interp_base[4] = {};
  float _interp_final[4] = {};
  DelayLineFracFir4Base<float> _buf;
  float _sample_freq = 44100;
  float _freq = 441;
  float _period = 101; // samples, the interpolator's own delay included
  float _min_freq = 50;
  float _feedback = 0.5f;
  long _period_int = 101;
  IM _interp_maker;
  FP _fdbk_proc;
  OP _out_proc;
};

} // namespace kiv::dsp

#include "kiv/dsp/FilterComb.hpp"
