#include "kiv/tessor/genlib/vocod/VocodDsp.h"
#include "kiv/tessor/genlib/ParamTick.h"

#include "kiv/dsp/TransSZBilin.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamHelperDispNum.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplInt.h"
#include "kiv/gesk/ParamTplLin.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/gesk/ParamTplVol.h"
#include "kiv/mem/SharedPtr.h"
#include "pirl/PolyphaseIir2Designer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kiv::tessor::genlib::vocod {

namespace {

using Desc = kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface>;
using Preset = kiv::gesk::ParamHelperDispNum::Preset;

constexpr int NBR_RS_COEFS = 8;

// The half-band coefficients, shared by every instance and made once.
const std::array<double, NBR_RS_COEFS> &use_rs_coefs() {
  static const std::array<double, NBR_RS_COEFS> coef_arr = [] {
    std::array<double, NBR_RS_COEFS> arr{};
    pirl::PolyphaseIir2Designer::compute_coefs_spec_order_tbw(arr.data(), NBR_RS_COEFS, 0.02);
    return arr;
  }();
  return coef_arr;
}

// A smoother moves to val: at once with no time, else along its line.
void move_to(kiv::dsp::InertiaLin &smoother, double val) {
  if (val != smoother.get_target_val()) {
    smoother.set_val(val);
  }
}

} // namespace

VocodDsp::VocodDsp() {
  _master_flag.set();
  _bank_flag.set();
  _env_flag.set();
  _proc_flag.set();
  _bank_flag.add_observer(_master_flag);
  _env_flag.add_observer(_master_flag);
  _proc_flag.add_observer(_master_flag);

  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);
  adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Gentle\nSteep", "FS\nSlope\nFilter slope", "", 0, "%1%")),
                  Param_SLOPE, 1);
  adder.add_param(Desc(new kiv::gesk::ParamTplInt(1, FilterBank::MAX_NBR_BPO, "Ba\nBands\nNumber of bands",
                                                  "band/oct", 0, "%1m2r%")),
                  Param_NBR_BANDS, 3);
  auto *bw_ptr = new kiv::gesk::ParamTplLin(0, 2, "BW\nWidth\nBand width", "%", 0, "%1m5rp1vf%");
  bw_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_PERCENT);
  adder.add_param(Desc(bw_ptr), Param_BAND_WIDTH, 1);
  adder.add_param(Desc(new kiv::gesk::ParamTplLin(-300, 300, "Tn\nTune", "cents", 0, "%1m4rp0vf+%")), Param_TUNE, 0);
  adder.add_param(Desc(new kiv::gesk::ParamTplVol("SV\nSibilant\nSibilant volume", 4, 3, 0, "%1m5rp1vf+%")),
                  Param_SIB_VOL, 0);
  _param_val_list.use_param(Param_SIB_VOL).set_range(0, 1);
  auto *rls_ptr =
      new kiv::gesk::ParamTplLog(0.001, 1, "R\nRls\nRelease\nRelease Time\nEnvelope release time", "ms", 0, "%1m4rp0vf%");
  rls_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_MILLI);
  adder.add_param(Desc(rls_ptr), Param_RLS, 1.0 / 3);
  adder.add_param(Desc(new kiv::gesk::ParamTplLin(-6, 6, "T\nTrs\nTranspose\nEnvelope transposition", "octaves", 0,
                                                  "%1m5rp2vf%")),
                  Param_TRANSPOSE, 0);
  auto *disto_ptr = new kiv::gesk::ParamTplLin(0, 1, "DW\nDisto\nDistortion\nBand distortion", "%", 0, "%1m5rp1vf%");
  disto_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_PERCENT);
  adder.add_param(Desc(disto_ptr), Param_DISTO, 0);
  auto *pan_ptr = new kiv::gesk::ParamTplLin(0, 1, "P\nPan\nPan split", "%", 0, "%1m5rp1vf%");
  pan_ptr->use_disp_num().set_preset(Preset::Preset_FLOAT_PERCENT);
  adder.add_param(Desc(pan_ptr), Param_PAN_SPLIT, 0);

  for (int index = Param_SLOPE; index <= Param_TUNE; ++index) {
    adder.set_obs(index, _bank_flag, index);
  }
  adder.set_obs(Param_RLS, _env_flag, Param_RLS);
  adder.set_obs(Param_TRANSPOSE, _env_flag, Param_TRANSPOSE);
  adder.set_obs(Param_SIB_VOL, _proc_flag, Param_SIB_VOL);
  adder.set_obs(Param_DISTO, _proc_flag, Param_DISTO);
  adder.set_obs(Param_PAN_SPLIT, _proc_flag, Param_PAN_SPLIT);

  _sib_lvl.set_inertia_time(0.00125);
  _disto.set_inertia_time(0.05);
  _pan.set_inertia_time(0.00125);
  _transp.set_inertia_time(0.00125);
  _sib_lvl.set_sample_freq(_fs);
  _disto.set_sample_freq(_fs / 2);
  _pan.set_sample_freq(_fs / 2);
  _transp.set_sample_freq(_fs / 2);
  _bank_mod.set_gain_comp(false);
  _bank_car.set_gain_comp(true);
  _bank_mod.set_sample_freq(_fs / 2);
  _bank_car.set_sample_freq(_fs / 2);
  _env_bank.set_sample_freq(_fs / 2);
  const float lvl = 1e-10f;
  std::uint32_t lvl_bits = 0;
  std::memcpy(&lvl_bits, &lvl, sizeof(lvl_bits));
  _noise_gen.set_rough_level(lvl_bits, 0);
  use_rs_coefs();
  set_nbr_chn(1, 1);
}

double VocodDsp::nat(int index) const {
  double val = 0;
  _param_desc_list.use_desc(index).conv_norm_to_nat(_param_val_list.use_param(index).get_val(), val);
  return val;
}

long VocodDsp::nearest(int index) const { return long(std::floor(_param_val_list.use_param(index).get_val() + 0.5)); }

void VocodDsp::set_sample_freq(double fs) {
  if (!(fs > 0)) {
    return;
  }
  _fs = fs;
  _sib_lvl.set_sample_freq(fs);
  _disto.set_sample_freq(fs / 2);
  _pan.set_sample_freq(fs / 2);
  _transp.set_sample_freq(fs / 2);
  _bank_mod.set_sample_freq(fs / 2);
  _bank_car.set_sample_freq(fs / 2);
  _env_bank.set_sample_freq(fs / 2);
  config_sibilant_filter();
}

void VocodDsp::set_nbr_chn(int nbr_chn_voice, int nbr_chn_music) {
  // The music pin has the voice pin's count (the negotiator sees to it).
  _nbr_chn = std::max(std::min(nbr_chn_voice, nbr_chn_music), 1);
  _bank_mod.set_nbr_chn(_nbr_chn);
  _bank_car.set_nbr_chn(_nbr_chn);
  _env_bank.set_nbr_chn(_nbr_chn);
  _sib_pack.set_config(4, _nbr_chn);
  _ds_voice.resize(std::size_t(_nbr_chn));
  _ds_music.resize(std::size_t(_nbr_chn));
  _us_out.resize(std::size_t(_nbr_chn));
  update_buffers();
  config_sibilant_filter();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _ds_voice[std::size_t(chn)].set_coefs(use_rs_coefs().data());
    _ds_music[std::size_t(chn)].set_coefs(use_rs_coefs().data());
    _us_out[std::size_t(chn)].set_coefs(use_rs_coefs().data());
  }
}

void VocodDsp::set_max_proc_len(int max_len) {
  _max_proc_len = std::max(max_len, 2);
  update_buffers();
}

void VocodDsp::update_buffers() {
  const long len = _max_proc_len;
  const long half = (len + 1) / 2 + 2;
  const std::size_t nbr_chn = std::size_t(_nbr_chn);
  auto size_all = [](std::vector<Buf> &arr, std::size_t nbr, long n) {
    arr.resize(nbr);
    for (Buf &b : arr) {
      b.resize_loss(n);
      std::fill(b.data(), b.data() + n, 0.0f);
    }
  };
  size_all(_work_voice, nbr_chn, len);
  size_all(_work_music, nbr_chn, len);
  size_all(_sib, nbr_chn, len);
  size_all(_half_voice, nbr_chn, half);
  size_all(_half_music, nbr_chn, half);
  size_all(_grp_mod_buf, nbr_chn * MAX_NBR_GROUPS, 4 * half);
  size_all(_grp_car_buf, nbr_chn * MAX_NBR_GROUPS, 4 * half);
  _grp_mod_ptr.assign(nbr_chn * MAX_NBR_GROUPS, nullptr);
  _grp_car_ptr.assign(nbr_chn * MAX_NBR_GROUPS, nullptr);
  _ptr_a.assign(nbr_chn, nullptr);
  _ptr_b.assign(nbr_chn, nullptr);
  _carry_in_voice.assign(nbr_chn, 0.0f);
  _carry_in_music.assign(nbr_chn, 0.0f);
  _carry_out.assign(nbr_chn, 0.0f);
  _noise.resize_loss(len);
  _noise_gen.process_block(_noise.data(), len);
  update_group_ptr();
}

void VocodDsp::update_group_ptr() {
  _nbr_groups = _bank_mod.get_nbr_groups();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    for (int grp = 0; grp < _nbr_groups; ++grp) {
      const std::size_t dst = std::size_t(chn * _nbr_groups + grp);
      const std::size_t src = std::size_t(chn * MAX_NBR_GROUPS + grp);
      _grp_mod_ptr[dst] = _grp_mod_buf[src].data();
      _grp_car_ptr[dst] = _grp_car_buf[src].data();
    }
  }
}

void VocodDsp::config_sibilant_filter() {
  const double bs[3] = {0, 0, 1};
  const double as[3] = {1, 1.414, 1};
  float bz[3];
  float az[3];
  kiv::dsp::TransSZBilin::map_s_to_z(bz, az, bs, as, std::min(SIB_FREQ, _fs * 0.49), _fs);
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    for (int stage = 0; stage < 4; ++stage) {
      _sib_pack.set_biquad(stage, chn, bz, az, false);
    }
  }
}

void VocodDsp::update_param_bank() {
  const bool steep_flag = nearest(Param_SLOPE) != 0;
  const int nbr_bpo = int(nearest(Param_NBR_BANDS));
  const double transpose = std::exp2(_param_val_list.use_param(Param_TUNE).get_val() / 1200);
  for (FilterBank *bank_ptr : {&_bank_mod, &_bank_car}) {
    bank_ptr->set_extra_filter_steepness(steep_flag);
    bank_ptr->set_nbr_bands_per_oct(nbr_bpo);
    bank_ptr->set_transpose(transpose);
  }
  _bank_car.set_band_width(_param_val_list.use_param(Param_BAND_WIDTH).get_val());
  _env_bank.set_nbr_groups(_bank_mod.get_nbr_groups());
  update_group_ptr();
}

void VocodDsp::update_param_env() {
  const double rls = nat(Param_RLS);
  _env_bank.set_rls_time(rls);
  _env_bank.set_atk_time(0.01 * rls);
  move_to(_transp, _param_val_list.use_param(Param_TRANSPOSE).get_val());
}

void VocodDsp::update_param_proc() {
  const double sib_gain = nat(Param_SIB_VOL);
  if (sib_gain != _sib_gain) {
    _sib_gain = sib_gain;
    move_to(_sib_lvl, sib_gain);
  }
  const double disto = 0.1 * std::pow(1000.0, _param_val_list.use_param(Param_DISTO).get_val());
  if (disto != _disto_amount) {
    _disto_amount = disto;
    move_to(_disto, disto);
  }
  move_to(_pan, _param_val_list.use_param(Param_PAN_SPLIT).get_val());
}

void VocodDsp::update_param(bool force_flag) {
  auto take = [force_flag](kiv::util::NotificationFlagCascadeSingle &flag) {
    const bool set_flag = flag.get_state();
    flag.reset();
    return force_flag || set_flag;
  };
  if (take(_bank_flag)) {
    update_param_bank();
  }
  if (take(_env_flag)) {
    update_param_env();
  }
  if (take(_proc_flag)) {
    update_param_proc();
  }
}

void VocodDsp::tick_param(long nbr_spl) {
  // Tune and Transpose too: a ramp on them moves like the others.
  tick_params(_param_val_list, 0, Param_NBR_ELT, nbr_spl);
}

void VocodDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  update_param(true);
  _master_flag.reset();
  _bank_flag.reset();
  _env_flag.reset();
  _proc_flag.reset();
  _bank_mod.clear_buffers();
  _bank_car.clear_buffers();
  _env_bank.clear_buffers();
  _sib_pack.clear_buffers();
  for (kiv::dsp::InertiaLin *s_ptr : {&_sib_lvl, &_disto, &_pan, &_transp}) {
    s_ptr->clear_buffers();
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _ds_voice[std::size_t(chn)].clear_buffers();
    _ds_music[std::size_t(chn)].clear_buffers();
    _us_out[std::size_t(chn)].clear_buffers();
  }
  std::fill(_carry_in_voice.begin(), _carry_in_voice.end(), 0.0f);
  std::fill(_carry_in_music.begin(), _carry_in_music.end(), 0.0f);
  std::fill(_carry_out.begin(), _carry_out.end(), 0.0f);
  _in_pending_flag = true;
  _out_pending_flag = false;
}

void VocodDsp::process_block(bool proc_flag, float *const dst_arr[], const float *const voice_arr[],
                             const float *const music_arr[], long beg, long end) {
  long pos = beg;
  while (pos < end) {
    // The buffers hold the announced block: a longer one goes in pieces.
    long len = std::min(end - pos, long(_max_proc_len));
    if (_master_flag.get_state()) {
      _master_flag.reset();
      len = std::min(len, UPDATE_RESOL);
      update_param(false);
      tick_param(len);
    }
    // The end of the sibilant glide splits the part: the level arrives on
    // time whatever the block lengths.
    if (const long rem = _sib_lvl.get_rem_spl(); rem > 0) {
      len = std::min(len, rem);
    }
    if (proc_flag) {
      process_block_part(dst_arr, voice_arr, music_arr, pos, pos + len);
    } else {
      skip_block_part(len);
    }
    pos += len;
  }
}

void VocodDsp::skip_block_part(long nbr_spl) {
  _bank_mod.skip_block(nbr_spl);
  _bank_car.skip_block(nbr_spl);
  _env_bank.skip_block(nbr_spl);
  _sib_lvl.tick(nbr_spl);
}

void VocodDsp::process_block_part(float *const dst_arr[], const float *const voice_arr[],
                                  const float *const music_arr[], long beg, long end) {
  const long n = end - beg;
  const float *const noise = _noise.data();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    const float *const v = voice_arr[chn] + beg;
    const float *const mu = music_arr[chn] + beg;
    float *const wv = _work_voice[std::size_t(chn)].data();
    float *const wm = _work_music[std::size_t(chn)].data();
    for (long j = 0; j < n; ++j) {
      wv[j] = v[j] + noise[j];
      wm[j] = mu[j] + noise[j];
    }
    _ptr_a[std::size_t(chn)] = wv;
    _ptr_b[std::size_t(chn)] = _sib[std::size_t(chn)].data();
  }
  _sib_pack.process_block(_ptr_b.data(), _ptr_a.data(), 0, n);

  const long m = process_downsample(n);
  if (m > 0) {
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      _ptr_a[std::size_t(chn)] = _half_music[std::size_t(chn)].data();
    }
    _bank_car.process_block(_grp_car_ptr.data(), _ptr_a.data(), m, 0);
    process_distortion(m);
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      _ptr_a[std::size_t(chn)] = _half_voice[std::size_t(chn)].data();
    }
    _bank_mod.process_block(_grp_mod_ptr.data(), _ptr_a.data(), m, 0);
    _env_bank.process_block(_grp_mod_ptr.data(), m);
    combine_bands_envelopes(m);
    process_mix_pan(m);
  }
  process_upsample(dst_arr, beg, n);
  merge_sibilant(dst_arr, beg, n);
}

long VocodDsp::process_downsample(long n) {
  long m = 0;
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    const std::size_t c = std::size_t(chn);
    struct Side {
      pirl::Downsampler2xSse<8> &ds;
      const float *src;
      float *dst;
      float &carry;
    };
    Side side_arr[2] = {{_ds_voice[c], _work_voice[c].data(), _half_voice[c].data(), _carry_in_voice[c]},
                        {_ds_music[c], _work_music[c].data(), _half_music[c].data(), _carry_in_music[c]}};
    for (Side &s : side_arr) {
      long pos = 0;
      long out = 0;
      if (_in_pending_flag && n > 0) {
        const float pair[2] = {s.carry, s.src[0]};
        s.dst[out++] = s.ds.process_sample(pair);
        pos = 1;
      }
      const long nbr_pairs = (n - pos) / 2;
      if (nbr_pairs > 0) {
        s.ds.process_block(s.dst + out, s.src + pos, nbr_pairs);
        out += nbr_pairs;
        pos += 2 * nbr_pairs;
      }
      if (pos < n) {
        s.carry = s.src[pos];
      }
      m = out;
    }
  }
  // A sample left over waits for the next call.
  _in_pending_flag = ((n + (_in_pending_flag ? 1 : 0)) & 1) != 0;
  return m;
}

void VocodDsp::process_distortion(long m) {
  const double d = _disto.get_val();
  _disto.tick(m);
  const double e = _disto.get_val();
  if (d <= 0.1 && e <= 0.1) {
    return;
  }
  const int nbr_bands = _bank_car.get_nbr_bands();
  const double f = std::exp2(-8.0 / nbr_bands);
  struct Coef {
    double bound;
    double c3;
    double c1;
  };
  auto compute = [](double k) {
    const double r = k / (2 * std::min(k, 4.0));
    return Coef{1 / k, 3 * r, k * k * r};
  };
  for (int grp = 0; grp < _nbr_groups; ++grp) {
    const double drive = std::pow(f, grp + 1);
    const Coef c0 = compute(std::max(d * drive, 1e-9));
    const Coef c1 = compute(std::max(e * drive, 1e-9));
    const double inv_m = 1.0 / double(m);
    for (int chn = 0; chn < _nbr_chn; ++chn) {
      float *const buf = _grp_car_ptr[std::size_t(chn * _nbr_groups + grp)];
      for (long i = 0; i < m; ++i) {
        const double t = double(i) * inv_m;
        const auto bound = float(c0.bound + (c1.bound - c0.bound) * t);
        const auto c3 = float(c0.c3 + (c1.c3 - c0.c3) * t);
        const auto cc1 = float(c0.c1 + (c1.c1 - c0.c1) * t);
        for (int lane = 0; lane < 4; ++lane) {
          const float x = std::clamp(buf[i * 4 + lane], -bound, bound);
          buf[i * 4 + lane] = x * (c3 - cc1 * x * x);
        }
      }
    }
  }
}

void VocodDsp::combine_bands_envelopes(long m) {
  const double t0 = _transp.get_val();
  _transp.tick(m);
  const double t1 = _transp.get_val();
  const int nbr_bands = _bank_car.get_nbr_bands();
  const int nbr_bpo = _bank_car.get_nbr_bands_per_oct();
  auto shift = [nbr_bands, nbr_bpo](double t) {
    const long s = long(std::floor(-t * nbr_bpo + 0.5));
    return int(std::clamp(s, long(1 - nbr_bands), long(nbr_bands - 1)));
  };
  const int s0 = shift(t0);
  const int s1 = shift(t1);
  const float *const noise = _noise.data();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    for (int b = 0; b < nbr_bands; ++b) {
      const int v0 = b + s0;
      const int v1 = b + s1;
      const bool in0 = (v0 >= 0 && v0 < nbr_bands);
      const bool in1 = (v1 >= 0 && v1 < nbr_bands);
      for (long i = 0; i < m; ++i) {
        const float e0 = in0 ? band(_grp_mod_ptr, chn, v0, i) : noise[i];
        float env = e0;
        if (s1 != s0) {
          const float e1 = in1 ? band(_grp_mod_ptr, chn, v1, i) : noise[i];
          const auto w = float(double(i) / double(m));
          env = e0 + (e1 - e0) * w;
        }
        band(_grp_car_ptr, chn, b, i) *= env;
      }
    }
  }
}

void VocodDsp::process_mix_pan(long m) {
  const double d = _pan.get_val();
  _pan.tick(m);
  const double e = _pan.get_val();
  const bool split_flag = (d > 0 || e > 0);
  const bool direct_flag = (d < 1 || e < 1);
  const int nbr_bands = _bank_car.get_nbr_bands();
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    float *const out = _half_voice[std::size_t(chn)].data();
    for (long i = 0; i < m; ++i) {
      float direct = 0;
      if (direct_flag) {
        for (int b = 0; b < nbr_bands; ++b) {
          direct += band(_grp_car_ptr, chn, b, i);
        }
      }
      float split = 0;
      if (split_flag) {
        for (int b = chn; b < nbr_bands; b += _nbr_chn) {
          for (int src_chn = 0; src_chn < _nbr_chn; ++src_chn) {
            split += band(_grp_car_ptr, src_chn, b, i);
          }
        }
      }
      if (split_flag && direct_flag) {
        const auto w = float(d + (e - d) * double(i) / double(m));
        out[i] = direct + (split - direct) * w;
      } else {
        out[i] = split_flag ? split : direct;
      }
    }
  }
}

void VocodDsp::process_upsample(float *const dst_arr[], long beg, long n) {
  const bool pending_flag = _out_pending_flag;
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    const std::size_t c = std::size_t(chn);
    float *const dst = dst_arr[chn] + beg;
    const float *const half = _half_voice[c].data();
    long o = 0;
    long h = 0;
    if (pending_flag && n > 0) {
      dst[o++] = _carry_out[c];
    }
    const long r = n - o;
    const long nbr_steps = r / 2;
    if (nbr_steps > 0) {
      _us_out[c].process_block(dst + o, half + h, nbr_steps);
      o += 2 * nbr_steps;
      h += nbr_steps;
    }
    if ((r & 1) != 0) {
      float s0 = 0;
      float s1 = 0;
      _us_out[c].process_sample(s0, s1, half[h]);
      dst[o] = s0;
      _carry_out[c] = s1;
    }
  }
  if (n > 0) {
    _out_pending_flag = ((n - (pending_flag ? 1 : 0)) & 1) != 0;
  }
}

void VocodDsp::merge_sibilant(float *const dst_arr[], long beg, long n) {
  const auto g0 = float(_sib_lvl.get_val());
  _sib_lvl.tick(n);
  const auto g1 = float(_sib_lvl.get_val());
  if (g0 == 0 && g1 == 0) {
    return;
  }
  const float step = (g1 - g0) / float(n);
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    float *const dst = dst_arr[chn] + beg;
    const float *const sib = _sib[std::size_t(chn)].data();
    for (long j = 0; j < n; ++j) {
      dst[j] += sib[j] * (g0 + step * float(j));
    }
  }
}

} // namespace kiv::tessor::genlib::vocod
