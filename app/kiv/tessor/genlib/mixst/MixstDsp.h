#pragma once

#include "kiv/dsp/InertiaLin.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/smev/PluginDsp.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"

#include <array>

namespace kiv::tessor::genlib::mixst {

// The mixer strip's signal work: the same 2x2 gain matrix on every stereo
// pin, from volume, balance or dual pan, pan law and stereo or mid/side.
// The four coefficients glide over 5 ms and are interpolated per sample;
// while a parameter changes the matrix is recomputed at most every
// UPDATE_RESOL samples. Audio thread: no allocation, no lock.
class MixstDsp {
public:
  enum Param : int {
    Param_VOL = 0,  // normalised; linear gain 0 to 10
    Param_BAL,      // pan position -1 (left) to 1 (right)
    Param_PAN_L,    // the left input's position in dual pan
    Param_PAN_R,    // the right input's position in dual pan
    Param_PAN_MODE, // 0 balance, 1 dual pan
    Param_PAN_LAW,  // -1 (-6.02 dB at the centre) to -0.5 (-3.01 dB)
    Param_MIX_MODE, // 0 stereo, 1 mid/side

    Param_NBR_ELT
  };

  static constexpr long UPDATE_RESOL = 64;
  static constexpr double GLIDE_TIME = 0.005; // s
  // Below this on both ends a side's gains leave that output silent.
  static constexpr double SILENCE_THR = 1e-6;

  using PinData = kiv::smev::PluginDsp::PinData;

  MixstDsp();
  virtual ~MixstDsp() = default;
  MixstDsp(const MixstDsp &) = delete;
  MixstDsp &operator=(const MixstDsp &) = delete;

  void set_sample_freq(double fs);
  void set_nbr_pin(int nbr_pin);
  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  // Every ramp and glide ends at its target; the matrix follows the values.
  void clear_buffers();
  // One stretch [beg, end) of the block, one PinData per stereo pin. proc_flag false: only the
  // parameters and glides advance, no buffer is touched.
  void process_block(bool proc_flag, const PinData out[], const PinData in[], long beg, long end);

  // The shaping of a position x in [0, 1] by the normalised pan law.
  static double shape_pan(double x, double law);

  // The gain matrix over len frames, in the order of Coef: left to left,
  // left to right, right to left, right to right. Frame i gets
  // out_l = l2l·l + r2l·r and out_r = l2r·l + r2r·r in float, each gain
  // being c + step·i in the ramp; the outputs may be the inputs.
  enum Coef : int { Coef_L2L = 0, Coef_L2R, Coef_R2L, Coef_R2R, Coef_NBR_ELT };
  using Matrix = std::array<float, Coef_NBR_ELT>;
  static void mix_cst(float out_l[], float out_r[], const float in_l[], const float in_r[], long len,
                      const Matrix &c);
  static void mix_ramp(float out_l[], float out_r[], const float in_l[], const float in_r[], long len,
                       const Matrix &c, const Matrix &step);

private:
  enum Flag : int { Flag_VOL = 0, Flag_BAL, Flag_PAN, Flag_PAN_MODE, Flag_PAN_LAW, Flag_MIX_MODE, Flag_NBR_ELT };

  template <bool UNIT_DIAG>
  static void mix_cst_loop(float out_l[], float out_r[], const float in_l[], const float in_r[], long len,
                           const Matrix &c);
  void update_param(bool force_flag);
  void update_gain();
  void tick_param(long nbr_spl);
  void process_block_part(const PinData out[], const PinData in[], long beg, long end);
  void skip_block_part(long nbr_spl);
  double read_pos(int index) const;

  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlagCascadeSingle _root_flag;
  std::array<kiv::util::NotificationFlagCascadeSingle, Flag_NBR_ELT> _flag_arr;
  std::array<kiv::dsp::InertiaLin, Coef_NBR_ELT> _coef_arr;
  bool _dual_flag = false;
  bool _ms_flag = false;
  double _law = 0;
  int _nbr_pin = 1;
};

} // namespace kiv::tessor::genlib::mixst
