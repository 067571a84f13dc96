#pragma once

#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/dsp/InertiaLin.h"
#include "kiv/tessor/genlib/idol/FilterBreedInterface.h"

namespace kiv::tessor::genlib::idol {

// Low-pass, high-pass (Butterworth), band-pass, peak and notch filters of 1,
// 2 or 4 second-order stages: s-plane prototypes mapped to the z-plane
// (bilinear, pre-warped at the cutoff) and run on a biquad pack, followed by
// a makeup gain. Resonance sharpens the last stage (low- and high-pass),
// narrows the band, raises the peak or widens the notch; fatness trades the
// level loss of resonance back. Coefficient changes glide over 64 samples.
class FilterBreedBiquad : public FilterBreedInterface {
public:
  enum Type {
    Type_LP = 0,
    Type_HP,
    Type_BP,
    Type_PK,
    Type_NT,
    Type_NBR_ELT
  };

  static constexpr int MAX_NBR_STAGES = 4;

  FilterBreedBiquad();

  // Stage counts are held to 1 to MAX_NBR_STAGES.
  void set_flavor(Type type, int nbr_stages);
  Type get_type() const { return _type; }
  int get_nbr_stages() const { return _nbr_stages; }
  double get_makeup_gain_target() const { return _makeup_gain.get_target_val(); }
  const kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign> &use_pack() const {
    return _biq_pack;
  }

protected:
  void do_set_tmp_buf(float *buf_ptr) override;
  void do_set_nbr_chn(int nbr_chn) override;
  void do_set_sample_freq(double fs) override;
  void do_set_freq(double freq) override;
  void do_set_reso(double reso) override;
  void do_set_fatness(double fatness) override;
  void do_update_filter() override;
  bool do_is_update_needed() const override { return _update_needed_flag; }
  bool do_is_using_reso() const override { return true; }
  bool do_is_using_fatness() const override { return true; }
  void do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) override;
  void do_clear_buffers() override;

private:
  // One s-plane section: coefficients of s^0, s^1, s^2, s normalised to the
  // cutoff.
  struct ProtoS {
    float _b_arr[3] = {1, 0, 0};
    float _a_arr[3] = {1, 0, 0};
  };

  void design_prototype(double freq);
  void design_bp(double freq);
  double compute_makeup_gain() const;
  double get_design_freq() const;

  static const double _q_max_log; // ln 100

  Type _type = Type_LP;
  kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign> _biq_pack;
  ProtoS _proto_s_arr[MAX_NBR_STAGES];
  ProtoS _final_s_arr[MAX_NBR_STAGES];
  kiv::dsp::InertiaLin _makeup_gain;
  double _sample_freq = 44100;
  double _freq = 1000;
  double _reso = 0;
  double _fatness = 0;
  int _nbr_stages = 1;
  int _nbr_chn = 1;
  double _freq_old = 1000;
  double _reso_old = 0;
  double _fatness_old = 0;
  int _nbr_stages_old = 1;
  int _nbr_chn_old = 1;
  bool _update_needed_flag = true;
  bool _update_all_flag = true;
};

} // namespace kiv::tessor::genlib::idol
