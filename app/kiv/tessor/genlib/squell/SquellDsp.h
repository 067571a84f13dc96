#pragma once

#include "kiv/dsp/Biquad.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/mem/DynArray.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"

#include <array>

namespace kiv::tessor::genlib::squell {

// The compressor/expander's signal work: one gain per sample from the
// power of the main or the side-chain input (attack/release follower, four
// smoothing sections), a two-ratio curve with a soft knee around the
// threshold, automatic make-up without the side chain. Levels are in log2
// amplitude units (6.0206 dB). No allocation while processing.
class SquellDsp {
public:
  enum Param : int {
    Param_ATK = 0,
    Param_RLS,
    Param_RATIO_LO,
    Param_RATIO_HI,
    Param_THRESHOLD,
    Param_KNEE,
    Param_GAIN,
    Param_SIDECHAIN,
    Param_GAIN_RED, // output only

    Param_NBR_ELT
  };

  static constexpr long UPDATE_RESOL = 64;
  static constexpr int NBR_SMOOTH = 4;
  static constexpr float GAIN_CHG_MIN = -16;
  static constexpr float GAIN_CHG_MAX = 8;

  SquellDsp();
  virtual ~SquellDsp() = default;
  SquellDsp(const SquellDsp &) = delete;
  SquellDsp &operator=(const SquellDsp &) = delete;

  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  void set_sample_freq(double fs);
  void set_nbr_chn(int nbr_chn, int nbr_chn_sc);
  void set_max_proc_len(int max_len);
  void update_param(bool force_flag);
  void tick_param(long nbr_spl);
  void clear_buffers();
  // Any stretch length: longer than the announced block goes in pieces.
  void process_block(bool proc_flag, float *const dst_arr[], const float *const src_arr[],
                     const float *const sc_arr[], long beg, long end);
  // The gain change of the last processed part, in dB (-128..128).
  double get_cur_gain_red() const;
  float compute_env_coef(double t) const;

  // log2 of x > 0, to about 0.01.
  static float fast_log2(float x);
  // 2^x, to about 0.5 %.
  static float fast_exp2(float x);

  float get_makeup() const { return _makeup; }

private:
  void update_param_ahr();
  void update_param_vol_curves_ss();
  void process_block_part(float *const dst_arr[], const float *const src_arr[], const float *const sc_arr[],
                          long beg, long end);
  double nat(int index) const;

  double _fs = 44100;
  int _nbr_chn = 1;
  int _nbr_chn_sc = 1;
  int _max_proc_len = 256;
  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlagCascadeSingle _master_flag;
  kiv::util::NotificationFlagCascadeSingle _env_flag;
  kiv::util::NotificationFlagCascadeSingle _curve_flag;
  float _atk_coef = 1;
  float _rls_coef = 1;
  float _env_state = 0;
  std::array<kiv::dsp::Biquad, NBR_SMOOTH> _smooth_arr;
  float _threshold = -2;
  float _ratio_lo = 1;
  float _ratio_hi = 1;
  float _knee_half = 0.005f;
  float _k2 = 0;
  float _k1 = 1;
  float _k0 = 0;
  float _makeup = 0;
  bool _sc_flag = false;
  kiv::mem::DynArray<float, 16> _buf;
  float _gain_chg = 0; // log2 units
};

} // namespace kiv::tessor::genlib::squell
