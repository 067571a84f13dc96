#pragma once

#include "kiv/dsp/FilterMoogSse.h"
#include "kiv/dsp/InertiaLin.h"
#include "kiv/mem/DynArray.h"
#include "kiv/tessor/genlib/Downsampler4x.h"
#include "kiv/tessor/genlib/Upsampler4x.h"
#include "kiv/tessor/genlib/idol/FilterBreedInterface.h"

namespace kiv::tessor::genlib::idol {

// The ladder low-pass run at four times the rate, one ladder per channel.
// A cutoff change glides over 1 ms, the ladders' coefficients following it
// sample by sample through the polynomial tangent; a steady cutoff uses the
// exact one. Uses resonance, not fatness.
class FilterBreedMoogClassic : public FilterBreedInterface {
public:
  static constexpr double FREQ_SMOOTH_TIME = 0.001; // s

  FilterBreedMoogClassic();

protected:
  void do_set_tmp_buf(float *buf_ptr) override { _buf_tmp_ptr = buf_ptr; }
  void do_set_nbr_chn(int nbr_chn) override;
  void do_set_sample_freq(double fs) override;
  void do_set_freq(double freq) override;
  void do_set_reso(double reso) override;
  void do_set_fatness(double) override {}
  void do_update_filter() override;
  bool do_is_update_needed() const override { return _dirty_flag; }
  bool do_is_using_reso() const override { return true; }
  bool do_is_using_fatness() const override { return false; }
  void do_process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end) override;
  void do_clear_buffers() override;

private:
  static float conv_reso(double reso);

  Downsampler4x _dspl;
  Upsampler4x _uspl;
  kiv::mem::DynArray<kiv::dsp::FilterMoogSse, 16> _filter_arr;
  float *_buf_tmp_ptr = nullptr;
  int _nbr_chn = 0;
  double _sample_freq = 44100;
  kiv::dsp::InertiaLin _freq;
  double _reso = 0;
  bool _dirty_flag = true;
  bool _freq_dirty_flag = true;
};

} // namespace kiv::tessor::genlib::idol
