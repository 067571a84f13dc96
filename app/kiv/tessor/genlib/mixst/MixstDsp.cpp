#include "kiv/tessor/genlib/mixst/MixstDsp.h"
#include "kiv/tessor/genlib/ParamTick.h"

#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplPan.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/tessor/genlib/gain/GainPiDsp.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace kiv::tessor::genlib::mixst {

namespace {

// Written into a silent output, so that it is not bit-for-bit zero.
constexpr float MARKER_BEG = 7.0e-20f;
constexpr float MARKER_MID = -3.0e-20f;

// 2 - 2·√2: the curvature that puts the centre of a shaped position at
// 1/√2 when the law is fully -3 dB.
constexpr double LAW_K = -0.8284271247461903;

void write_silence(float *buf_ptr, long beg, long end) {
  std::fill(buf_ptr + beg, buf_ptr + end, 0.0f);
  buf_ptr[beg + (end - beg) / 2] = MARKER_MID;
  buf_ptr[beg] = MARKER_BEG;
}

using Vect = kiv::dsp::Vect128MemOpUnalign;

// The MXCSR bit that reads denormal inputs as zero.
constexpr unsigned CSR_DAZ = 0x0040;

} // namespace

MixstDsp::MixstDsp() {
  for (auto &coef : _coef_arr) {
    coef.set_inertia_time(GLIDE_TIME);
  }

  using kiv::gesk::ParamDescInterface;
  using Desc = kiv::mem::SharedPtr<ParamDescInterface>;
  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);

  Desc vol(gain::GainPiDsp::create_param_vol().release());
  double vol_def = 0;
  vol->conv_nat_to_norm(1.0, vol_def);
  adder.add_param(vol, Param_VOL, vol_def);
  // The volume's public value is normalised: a state outside is refused.
  _param_val_list.use_param(Param_VOL).set_range(0, 1);

  adder.add_param(Desc(new kiv::gesk::ParamTplPan("B\nBal\nBalance", 0, "L", "R")), Param_BAL, 0.0);
  adder.add_param(Desc(new kiv::gesk::ParamTplPan("L\nPanL\nPan L\nPan Left", 0, "L", "R")), Param_PAN_L, -1.0);
  adder.add_param(Desc(new kiv::gesk::ParamTplPan("R\nPanR\nPan R\nPan Right", 0, "L", "R")), Param_PAN_R, 1.0);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Balance\nDual Pan", "Pan Mode", "", 0, "%1%")), Param_PAN_MODE,
                  0.0);
  auto *law_ptr = new kiv::gesk::ParamTplLin(-1, -0.5, "PL\nPLaw\nPan Law", "dB", 0, "%1m5rp1vf+%");
  law_ptr->use_disp_num().set_preset(kiv::gesk::ParamHelperDispNum::Preset_DB_FROM_LOG2);
  adder.add_param(Desc(law_ptr), Param_PAN_LAW, -1.0);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Stereo\nMid/Side", "MM\nMixM\nMixMode\nMix Mode", "", 0, "%1%")),
                  Param_MIX_MODE, 0.0);

  adder.set_obs(Param_VOL, _flag_arr[Flag_VOL], Param_VOL);
  adder.set_obs(Param_BAL, _flag_arr[Flag_BAL], Param_BAL);
  adder.set_obs(Param_PAN_L, _flag_arr[Flag_PAN], Param_PAN_L);
  adder.set_obs(Param_PAN_R, _flag_arr[Flag_PAN], Param_PAN_R);
  adder.set_obs(Param_PAN_MODE, _flag_arr[Flag_PAN_MODE], Param_PAN_MODE);
  adder.set_obs(Param_PAN_LAW, _flag_arr[Flag_PAN_LAW], Param_PAN_LAW);
  adder.set_obs(Param_MIX_MODE, _flag_arr[Flag_MIX_MODE], Param_MIX_MODE);
  for (auto &flag : _flag_arr) {
    flag.add_observer(_root_flag);
  }
}

void MixstDsp::set_sample_freq(double fs) {
  for (auto &coef : _coef_arr) {
    coef.set_sample_freq(fs);
  }
}

void MixstDsp::set_nbr_pin(int nbr_pin) { _nbr_pin = std::max(nbr_pin, 0); }

void MixstDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  update_param(true);
  for (auto &coef : _coef_arr) {
    coef.clear_buffers();
  }
  _root_flag.reset();
  for (auto &flag : _flag_arr) {
    flag.reset();
  }
}

double MixstDsp::shape_pan(double x, double law) {
  if (law == 0) {
    return x;
  }
  const double lk = law * LAW_K;
  return (1 - lk) * x + lk * x * x;
}

double MixstDsp::read_pos(int index) const {
  double pos = 0.5;
  _param_desc_list.use_desc(index).conv_nat_to_norm(_param_val_list.use_param(index).get_val(), pos);
  return pos;
}

void MixstDsp::update_param(bool force_flag) {
  bool gain_flag = false;
  auto take = [this, force_flag](Flag flag) {
    const bool set_flag = _flag_arr[flag].get_state();
    _flag_arr[flag].reset();
    return force_flag || set_flag;
  };
  if (take(Flag_PAN_MODE)) {
    _dual_flag = std::lround(_param_val_list.use_param(Param_PAN_MODE).get_val()) > 0;
    gain_flag = true;
  }
  if (take(Flag_PAN_LAW)) {
    _param_desc_list.use_desc(Param_PAN_LAW).conv_nat_to_norm(_param_val_list.use_param(Param_PAN_LAW).get_val(),
                                                               _law);
    _law = std::clamp(_law, 0.0, 1.0);
    gain_flag = true;
  }
  if (take(Flag_MIX_MODE)) {
    _ms_flag = std::lround(_param_val_list.use_param(Param_MIX_MODE).get_val()) > 0;
    gain_flag = true;
  }
  if (take(Flag_VOL)) {
    gain_flag = true;
  }
  if (take(Flag_BAL) && !_dual_flag) {
    gain_flag = true;
  }
  if (take(Flag_PAN) && _dual_flag) {
    gain_flag = true;
  }
  if (gain_flag) {
    update_gain();
  }
}

void MixstDsp::update_gain() {
  double g = 0;
  _param_desc_list.use_desc(Param_VOL).conv_norm_to_nat(_param_val_list.use_param(Param_VOL).get_val(), g);
  std::array<double, Coef_NBR_ELT> m{};
  if (!_dual_flag) {
    const double b = read_pos(Param_BAL);
    const double h = g / shape_pan(0.5, _law);
    const double a = shape_pan(1 - b, _law);
    const double d = shape_pan(b, _law);
    if (_ms_flag) {
      m[Coef_L2L] = m[Coef_R2R] = h * 0.5 * (a + d);
      m[Coef_L2R] = m[Coef_R2L] = h * 0.5 * (a - d);
    } else {
      m[Coef_L2L] = h * a;
      m[Coef_R2R] = h * d;
    }
  } else {
    const double a = shape_pan(1 - read_pos(Param_PAN_L), _law);
    const double d = shape_pan(read_pos(Param_PAN_R), _law);
    if (_ms_flag) {
      m[Coef_L2L] = g;
      m[Coef_L2R] = g * (a - d);
      m[Coef_R2L] = 0;
      m[Coef_R2R] = g * (a + d - 1);
    } else {
      m[Coef_L2L] = g * a;
      m[Coef_L2R] = g * (1 - a);
      m[Coef_R2L] = g * (1 - d);
      m[Coef_R2R] = g * d;
    }
  }
  for (int c = 0; c < Coef_NBR_ELT; ++c) {
    if (m[std::size_t(c)] != _coef_arr[std::size_t(c)].get_target_val()) {
      _coef_arr[std::size_t(c)].set_val(m[std::size_t(c)]);
    }
  }
}

void MixstDsp::tick_param(long nbr_spl) {
  tick_params(_param_val_list, 0, Param_NBR_ELT, nbr_spl);
}

void MixstDsp::process_block(bool proc_flag, const PinData out[], const PinData in[], long beg, long end) {
  long pos = beg;
  while (pos < end) {
    long len = end - pos;
    if (_root_flag.get_state()) {
      _root_flag.reset();
      len = std::min(len, UPDATE_RESOL);
      update_param(false);
      tick_param(len);
    }
    // A glide's end splits the stretch: the target arrives on time, not
    // at the stretch's end.
    for (const auto &coef : _coef_arr) {
      if (coef.is_ramping()) {
        len = std::min(len, coef.get_rem_spl());
      }
    }
    if (proc_flag) {
      process_block_part(out, in, pos, pos + len);
    } else {
      skip_block_part(len);
    }
    pos += len;
  }
}

void MixstDsp::skip_block_part(long nbr_spl) {
  for (auto &coef : _coef_arr) {
    coef.tick(nbr_spl);
  }
}

void MixstDsp::process_block_part(const PinData out[], const PinData in[], long beg, long end) {
  const long len = end - beg;
  Matrix c0{};
  Matrix c1{};
  bool glide_flag = false;
  for (std::size_t c = 0; c < Coef_NBR_ELT; ++c) {
    c0[c] = float(_coef_arr[c].get_val());
    c1[c] = c0[c];
    // A settled glide does not move: no tick, no reread.
    if (_coef_arr[c].is_ramping()) {
      _coef_arr[c].tick(len);
      c1[c] = float(_coef_arr[c].get_val());
      glide_flag = true;
    }
  }
  const bool cst_flag = !glide_flag || c0 == c1;
  const auto silent = [](float g_l, float g_r) { return std::fabs(g_l) + std::fabs(g_r) < SILENCE_THR; };
  const bool sil_l_flag =
      silent(c0[Coef_L2L], c0[Coef_R2L]) && (cst_flag || silent(c1[Coef_L2L], c1[Coef_R2L]));
  const bool sil_r_flag =
      silent(c0[Coef_L2R], c0[Coef_R2R]) && (cst_flag || silent(c1[Coef_L2R], c1[Coef_R2R]));
  Matrix step{};
  if (!cst_flag) {
    for (std::size_t c = 0; c < Coef_NBR_ELT; ++c) {
      step[c] = (c1[c] - c0[c]) / float(len);
    }
  }

  for (int pin = 0; pin < _nbr_pin; ++pin) {
    const float *const in_l = in[pin].buf_list_ptr[0] + beg;
    const float *const in_r = in[pin].buf_list_ptr[1] + beg;
    float *const out_l = out[pin].buf_list_ptr[0] + beg;
    float *const out_r = out[pin].buf_list_ptr[1] + beg;
    if (cst_flag) {
      mix_cst(out_l, out_r, in_l, in_r, len, c0);
    } else {
      mix_ramp(out_l, out_r, in_l, in_r, len, c0, step);
    }
    if (sil_l_flag) {
      write_silence(out[pin].buf_list_ptr[0], beg, end);
    }
    if (sil_r_flag) {
      write_silence(out[pin].buf_list_ptr[1], beg, end);
    }
  }
}

// Eight, then four frames per step, each lane computed with the same
// operations as the one-frame tail, so all give the same bits. Both inputs
// of a frame are read before its outputs are written: an output may be an
// input buffer.
template <bool UNIT_DIAG>
void MixstDsp::mix_cst_loop(float out_l[], float out_r[], const float in_l[], const float in_r[], long len,
                            const Matrix &c) {
  const __m128 l2l_v = _mm_set1_ps(c[Coef_L2L]);
  const __m128 l2r_v = _mm_set1_ps(c[Coef_L2R]);
  const __m128 r2l_v = _mm_set1_ps(c[Coef_R2L]);
  const __m128 r2r_v = _mm_set1_ps(c[Coef_R2R]);
  const auto four = [&](long i) {
    const __m128 l = Vect::load_f32(in_l + i);
    const __m128 r = Vect::load_f32(in_r + i);
    if constexpr (UNIT_DIAG) {
      // 1·x is x, bit for bit (a signalling NaN comes out quiet from the
      // sum either way; see mix_cst for the one mode where it is not), so
      // the diagonal's products are left out.
      Vect::store_f32(out_l + i, _mm_add_ps(l, _mm_mul_ps(r2l_v, r)));
      Vect::store_f32(out_r + i, _mm_add_ps(_mm_mul_ps(l2r_v, l), r));
    } else {
      Vect::store_f32(out_l + i, _mm_add_ps(_mm_mul_ps(l2l_v, l), _mm_mul_ps(r2l_v, r)));
      Vect::store_f32(out_r + i, _mm_add_ps(_mm_mul_ps(l2r_v, l), _mm_mul_ps(r2r_v, r)));
    }
  };
  const long len_8 = len & ~7L;
  for (long i = 0; i < len_8; i += 8) {
    four(i);
    four(i + 4);
  }
  if ((len & 4) != 0) {
    four(len_8);
  }
  const float l2l = c[Coef_L2L];
  const float l2r = c[Coef_L2R];
  const float r2l = c[Coef_R2L];
  const float r2r = c[Coef_R2R];
  for (long i = len & ~3L; i < len; ++i) {
    const float l = in_l[i];
    const float r = in_r[i];
    out_l[i] = l2l * l + r2l * r;
    out_r[i] = l2r * l + r2r * r;
  }
}

void MixstDsp::mix_cst(float out_l[], float out_r[], const float in_l[], const float in_r[], long len,
                       const Matrix &c) {
  // Flushing denormal results to zero without reading denormal inputs as
  // zero turns 1·x into 0 for a denormal x: there the products stay.
  const unsigned csr = _mm_getcsr() & (_MM_FLUSH_ZERO_MASK | CSR_DAZ);
  if (c[Coef_L2L] == 1.0f && c[Coef_R2R] == 1.0f && csr != _MM_FLUSH_ZERO_MASK) {
    mix_cst_loop<true>(out_l, out_r, in_l, in_r, len, c);
  } else {
    mix_cst_loop<false>(out_l, out_r, in_l, in_r, len, c);
  }
}

// Each frame's gains come from its own index, as in the tail.
void MixstDsp::mix_ramp(float out_l[], float out_r[], const float in_l[], const float in_r[], long len,
                        const Matrix &c, const Matrix &step) {
  __m128 c_v[Coef_NBR_ELT];
  __m128 step_v[Coef_NBR_ELT];
  for (std::size_t k = 0; k < Coef_NBR_ELT; ++k) {
    c_v[k] = _mm_set1_ps(c[k]);
    step_v[k] = _mm_set1_ps(step[k]);
  }
  const auto gain = [&](int k, __m128 t) { return _mm_add_ps(c_v[k], _mm_mul_ps(step_v[k], t)); };
  const long len_v = len & ~3L;
  __m128 t = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
  const __m128 four = _mm_set1_ps(4.0f);
  for (long i = 0; i < len_v; i += 4) {
    const __m128 l = Vect::load_f32(in_l + i);
    const __m128 r = Vect::load_f32(in_r + i);
    Vect::store_f32(out_l + i, _mm_add_ps(_mm_mul_ps(gain(Coef_L2L, t), l), _mm_mul_ps(gain(Coef_R2L, t), r)));
    Vect::store_f32(out_r + i, _mm_add_ps(_mm_mul_ps(gain(Coef_L2R, t), l), _mm_mul_ps(gain(Coef_R2R, t), r)));
    t = _mm_add_ps(t, four);
  }
  for (long i = len_v; i < len; ++i) {
    const auto ti = float(i);
    const float l = in_l[i];
    const float r = in_r[i];
    out_l[i] = (c[Coef_L2L] + step[Coef_L2L] * ti) * l + (c[Coef_R2L] + step[Coef_R2L] * ti) * r;
    out_r[i] = (c[Coef_L2R] + step[Coef_L2R] * ti) * l + (c[Coef_R2R] + step[Coef_R2R] * ti) * r;
  }
}

} // namespace kiv::tessor::genlib::mixst
