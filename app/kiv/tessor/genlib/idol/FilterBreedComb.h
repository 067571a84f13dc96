#pragma once

#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/dsp/FilterBypass.h"
#include "kiv/dsp/FilterComb.h"
#include "kiv/dsp/InterpFirMakerLagrange4.h"
#include "kiv/tessor/genlib/idol/FilterBreedInterface.h"

#include <vector>

namespace kiv::tessor::genlib::idol {

// The comb types: per channel a makeup gain, a feedback comb tuned to the
// cutoff (positive polarity: peaks at every multiple; negative: a loop of
// twice the frequency with negative feedback, peaks at the odd multiples)
// and a 15 Hz DC blocker. Resonance sets the feedback so that the decay per
// second stays about the same at every pitch; fatness restores the level the
// makeup gain takes away. Frequency and feedback changes glide over a block.
class FilterBreedComb : public FilterBreedInterface {
public:
  enum Polarity {
    Polarity_INVALID = -1,
    Polarity_POS = 0,
    Polarity_NEG,
    Polarity_NBR_ELT
  };

  // Hz: the lowest comb frequency, and the DC blocker's cutoff.
  static constexpr double MIN_FREQ = 20;
  static constexpr double DC_KILLER_FREQ = 15;
  static constexpr double MAX_FEEDBACK = 0.999;

  FilterBreedComb();

  void set_flavor(Polarity polar);
  Polarity get_flavor() const { return _polar; }
  double get_feedback() const { return _feedback; }
  double get_makeup_gain() const { return _makeup_gain; }

protected:
  void do_set_tmp_buf(float *buf_ptr) override;
  void do_set_nbr_chn(int nbr_chn) override;
  void do_set_sample_freq(double fs) override;
  void do_set_freq(double freq) override;
  void do_set_reso(double reso) override;
  void do_set_fatness(double fatness) override;
  void do_update_filter() override;
  bool do_is_update_needed() const override { return _need_update_flag; }
  bool do_is_using_reso() const override { return true; }
  bool do_is_using_fatness() const override { return true; }
  void do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) override;
  void do_clear_buffers() override;

private:
  using Comb = kiv::dsp::FilterComb<kiv::dsp::InterpFirMakerLagrange4<float>, kiv::dsp::FilterBypass,
                                    kiv::dsp::FilterBypass>;

  void update_layout();

  int _nbr_chn = 1;
  double _sample_freq = 44100;
  double _freq = 1000;
  double _reso = 0;
  double _fatness = 1;
  Polarity _polar = Polarity_POS;
  bool _need_update_flag = true;
  double _final_freq = 1000;
  double _feedback = 0;
  double _makeup_gain = 1;
  double _reso_old = -1;
  double _final_freq_old = -1;
  double _fatness_old = -1;
  double _feedback_old = -1;
  double _makeup_gain_old = 0; // the first block fades in
  std::vector<Comb> _filter_arr;
  kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign> _dc_killer;
};

} // namespace kiv::tessor::genlib::idol
