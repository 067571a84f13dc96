#pragma once

#include "kiv/dsp/InertiaLin.h"
#include "kiv/mem/DynArray.h"
#include "kiv/tessor/genlib/Downsampler4x.h"
#include "kiv/tessor/genlib/Upsampler4x.h"
#include "kiv/tessor/genlib/idol/FilterBreedInterface.h"

namespace kiv::tessor::genlib::idol {

// The breeds of the saturating ladders: one LADDER per channel run at four
// times the rate between a 4x interpolator and a 4x decimator. A cutoff
// change glides over 1 ms, the ladders' coefficients following it sample by
// sample through the polynomial tangent; a steady cutoff uses the exact one.
// FATNESS_FLAG: the ladder takes a fatness. A range longer than 64 samples
// is cut into such slices (the scratch buffer holds four times 64).
template <class LADDER, bool FATNESS_FLAG>
class FilterBreedLadder : public FilterBreedInterface {
public:
  static constexpr double FREQ_SMOOTH_TIME = 0.001; // s
  static constexpr int OVRSPL = 4;

  FilterBreedLadder();

protected:
  void do_set_tmp_buf(float *buf_ptr) override { _buf_tmp_ptr = buf_ptr; }
  void do_set_nbr_chn(int nbr_chn) override;
  void do_set_sample_freq(double fs) override;
  void do_set_freq(double freq) override;
  void do_set_reso(double reso) override;
  void do_set_fatness(double fatness) override;
  void do_update_filter() override;
  bool do_is_update_needed() const override { return _dirty_flag; }
  bool do_is_using_reso() const override { return true; }
  bool do_is_using_fatness() const override { return FATNESS_FLAG; }
  void do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) override;
  void do_clear_buffers() override;

private:
  // The ladders' resonance value: (r + r^8) / 2.
  static float conv_reso(double reso);

  Downsampler4x _dspl;
  Upsampler4x _uspl;
  kiv::mem::DynArray<LADDER, 16> _filter_arr;
  float *_buf_tmp_ptr = nullptr;
  int _nbr_chn = 0;
  double _sample_freq = 44100;
  kiv::dsp::InertiaLin _freq;
  double _reso = 0;
  double _fatness = 0;
  bool _dirty_flag = true;
  bool _freq_dirty_flag = true;
};

} // namespace kiv::tessor::genlib::idol

#include "kiv/tessor/genlib/idol/FilterBreedLadder.hpp"
