#pragma once

#include "kiv/dsp/Biquad.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/mem/AllocAlign.h"
#include "kiv/mem/DynArray.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"

#include <vector>

namespace kiv::tessor::genlib::limit {

// The limiter's signal work: every channel delayed by a 1 ms look-ahead,
// the linked peak envelope of the incoming and the leaving samples (instant
// attack, 50 ms release) smoothed by a fourth-order 2 kHz low pass, and the
// delayed signal scaled by level / envelope where the envelope is above the
// level. Buffers are made outside processing; processing allocates nothing.
class LimitDsp {
public:
  enum Param : int {
    Param_LVL = 0, // normalised; linear level 0.25 to 4
    Param_GAIN_RED, // output: the gain reduction in dB, -128 to 0

    Param_NBR_ELT
  };

  static constexpr double LOOK_AHEAD = 0.001; // s
  static constexpr double RELEASE = 0.05;     // s
  static constexpr double SMOOTH_FREQ = 2000; // Hz

  LimitDsp();
  virtual ~LimitDsp() = default;
  LimitDsp(const LimitDsp &) = delete;
  LimitDsp &operator=(const LimitDsp &) = delete;

  void set_sample_freq(double fs);
  void set_nbr_chn(int nbr_chn);
  void set_max_proc_len(int max_len);
  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  void clear_buffers();
  // One stretch [beg, end); any length (longer ones go in pieces).
  void process_block(bool proc_flag, float *const out_arr[], const float *const in_arr[], long beg, long end);
  // 20·log10 of the last gain, within -128..0.
  double get_cur_gain_red() const;

  int get_delay() const { return _delay; }
  int get_ring_size() const { return int(_ring_mask + 1); }
  float get_rls_coef() const { return _rls_coef; }

private:
  using Buf = kiv::mem::DynArray<float, 16>;

  void update_delay();
  void update_level();
  void process_block_part(float *const out_arr[], const float *const in_arr[], long beg, long n);

  double _fs = 44100;
  int _nbr_chn = 1;
  int _max_proc_len = 256;
  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlagCascadeSingle _lvl_flag;
  float _env_state = 0;
  float _rls_coef = 1;
  Buf _scratch;
  std::vector<Buf> _ring_arr;
  long _write_pos = 0;
  long _ring_mask = 0;
  int _delay = 0;
  kiv::dsp::Biquad _smooth_1;
  kiv::dsp::Biquad _smooth_2;
  float _level = 1;
  float _last_gain = 1;
};

} // namespace kiv::tessor::genlib::limit
