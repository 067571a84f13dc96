#include "kiv/tessor/genlib/peq/PEqDsp.h"
#include "kiv/tessor/genlib/ParamTick.h"

#include "kiv/dsp/DesignEq2p.h"
#include "kiv/dsp/TransSZBilin.h"
#include "kiv/gesk/ParamAdder.h"
#include "kiv/gesk/ParamMapLogPiecewise.h"
#include "kiv/gesk/ParamTplEnum.h"
#include "kiv/gesk/ParamTplLog.h"
#include "kiv/gesk/ParamTplMapped.h"
#include "kiv/mem/SharedPtr.h"

#include <algorithm>

namespace kiv::tessor::genlib::peq {

namespace {

using Desc = kiv::mem::SharedPtr<kiv::gesk::ParamDescInterface>;
using TplPiecewise = kiv::gesk::ParamTplMapped<kiv::gesk::ParamMapLogPiecewise>;

constexpr float IDENT_B[3] = {1, 0, 0};
constexpr float IDENT_A[3] = {1, 0, 0};

} // namespace

PEqDsp::PEqDsp() {
  kiv::gesk::ParamAdder adder;
  adder.set_desc_list(_param_desc_list);
  adder.set_val_list(_param_val_list);
  for (int band = 0; band < NBR_BANDS; ++band) {
    const int base = compute_param_base(band);
    const int group = band + 1;
    BandInfo &info = _band_arr[std::size_t(band)];

    adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Peak\nLow shelf\nHigh Pass\nHigh shelf\nLow Pass",
                                                     "B%1%T\nB%1% Type\nBand %1% Type", "", group, "%1%")),
                    base + ParamBand_TYPE, PEqType_PEAK);

    auto *freq_ptr = new kiv::gesk::ParamTplLog(20, 20480, "B%1%F\nB%1% Freq\nBand %1% Frequency", "Hz", group,
                                                "%1m5vf%");
    freq_ptr->set_type(kiv::smev::PluginDsp::ParamType_FREQUENCY);
    adder.add_param(Desc(freq_ptr), base + ParamBand_FREQ, (band + 0.5) / NBR_BANDS);

    auto *q_ptr = new TplPiecewise(0.1, 20, "B%1%Q\nB%1% Q\nBand %1% Q", "",
                                   kiv::gesk::ParamHelperDispNum::Preset_FLOAT_STD, group, "%1m5rp2vf%");
    q_ptr->use_mapper().set_first_value(0.1);
    q_ptr->use_mapper().add_segment(0.125, 0.25);
    q_ptr->use_mapper().add_segment(0.5, 1);
    q_ptr->use_mapper().add_segment(0.875, 5);
    q_ptr->use_mapper().add_segment(1, 20);
    adder.add_param(Desc(q_ptr), base + ParamBand_Q, 0.5);

    auto *gain_ptr = new TplPiecewise(1.0 / 256, 16, "B%1%G\nB%1% Gain\nBand %1% Gain", "dB",
                                      kiv::gesk::ParamHelperDispNum::Preset_DB, group, "%1m5rp2vf+%");
    gain_ptr->set_type(kiv::smev::PluginDsp::ParamType_GAIN);
    gain_ptr->use_mapper().set_first_value(0.00390625);
    gain_ptr->use_mapper().add_segment(0.125, 0.25);
    gain_ptr->use_mapper().add_segment(0.25, 0.5);
    gain_ptr->use_mapper().add_segment(0.75, 2);
    gain_ptr->use_mapper().add_segment(1, 16);
    adder.add_param(Desc(gain_ptr), base + ParamBand_GAIN, 0.5);

    adder.add_param(Desc(new kiv::gesk::ParamTplEnum("Off\nOn", "B%1% Byp\nB%1% Bypass\nBand %1% Bypass", "", group,
                                                     "%1%")),
                    base + ParamBand_BYPASS, 0);

    for (int p = 0; p < NBR_PARAM_PER_BAND; ++p) {
      adder.set_obs(base + p, info._change_flag, base + p);
    }
    info._change_flag.add_observer(_root_flag);
  }
  _biq_pack.set_ramp_time(RAMP_LEN);
}

void PEqDsp::set_sample_freq(double fs) {
  if (fs > 0) {
    _fs = fs;
    cook_all_bands();
  }
}

void PEqDsp::set_nbr_chn(int nbr_chn) {
  _nbr_chn = std::max(nbr_chn, 1);
  _biq_pack.reserve(NBR_BANDS, _nbr_chn);
  _biq_pack.adapt_config(compute_nbr_stages_used(), _nbr_chn);
  cook_all_bands();
}

bool PEqDsp::is_neutral(int band) const {
  const BandInfo &info = _band_arr[std::size_t(band)];
  if (info._bypass_flag) {
    return true;
  }
  return info._type != PEqType_HI_PASS && info._type != PEqType_LOW_PASS && is_unit_gain(info._gain);
}

void PEqDsp::collect_parameters(int band) {
  BandInfo &info = _band_arr[std::size_t(band)];
  const int base = compute_param_base(band);
  auto nat = [this, base](int p) {
    double val = 0;
    _param_desc_list.use_desc(base + p).conv_norm_to_nat(_param_val_list.use_param(base + p).get_val(), val);
    return val;
  };
  info._gain = nat(ParamBand_GAIN);
  info._freq = nat(ParamBand_FREQ);
  info._q = nat(ParamBand_Q);
  info._type = std::clamp(int(std::lround(_param_val_list.use_param(base + ParamBand_TYPE).get_val())), 0,
                          int(PEqType_NBR_ELT) - 1);
  info._bypass_flag = std::lround(_param_val_list.use_param(base + ParamBand_BYPASS).get_val()) != 0;
}

void PEqDsp::update_filter_eq(int band) {
  BandInfo &info = _band_arr[std::size_t(band)];
  if (info._stage < 0) {
    return;
  }
  double bs[3];
  double as[3];
  switch (info._type) {
  case PEqType_SHELF_LO:
    kiv::dsp::DesignEq2p::make_mid_shelf_lo(bs, as, info._q, info._gain);
    break;
  case PEqType_HI_PASS:
    kiv::dsp::DesignEq2p::make_hi_pass(bs, as, info._q);
    break;
  case PEqType_SHELF_HI:
    kiv::dsp::DesignEq2p::make_mid_shelf_hi(bs, as, info._q, info._gain);
    break;
  case PEqType_LOW_PASS:
    kiv::dsp::DesignEq2p::make_low_pass(bs, as, info._q);
    break;
  default:
    kiv::dsp::DesignEq2p::make_mid_peak(bs, as, info._q, info._gain);
    break;
  }
  // Above the Nyquist frequency the section would turn unstable.
  const double freq = std::min(info._freq, _fs * MAX_FREQ_REL);
  float bz[3];
  float az[3];
  kiv::dsp::TransSZBilin::map_s_to_z(bz, az, bs, as, freq, _fs);
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _biq_pack.set_biquad(info._stage, chn, bz, az, true);
  }
}

void PEqDsp::cook_all_bands() {
  for (int band = 0; band < NBR_BANDS; ++band) {
    if (_band_arr[std::size_t(band)]._stage >= 0) {
      collect_parameters(band);
      update_filter_eq(band);
    }
  }
}

int PEqDsp::compute_nbr_stages_used() const {
  int nbr = 0;
  for (int s = 0; s < NBR_BANDS; ++s) {
    if (_stage_map[std::size_t(s)] >= 0) {
      nbr = s + 1;
    }
  }
  return nbr;
}

void PEqDsp::activate_band(int band) {
  BandInfo &info = _band_arr[std::size_t(band)];
  if (info._stage >= 0) {
    return;
  }
  int stage = 0;
  while (stage < NBR_BANDS && _stage_map[std::size_t(stage)] >= 0) {
    ++stage;
  }
  if (stage >= NBR_BANDS) {
    return;
  }
  if (stage + 1 > _biq_pack.get_nbr_stages()) {
    _biq_pack.adapt_config(stage + 1, _nbr_chn);
  }
  info._neutral_cnt = 0;
  info._stage = stage;
  _stage_map[std::size_t(stage)] = band;
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _biq_pack.clear_buffers_one(stage, chn);
  }
}

void PEqDsp::deactivate_band(int band) {
  BandInfo &info = _band_arr[std::size_t(band)];
  const int stage = info._stage;
  if (stage < 0) {
    return;
  }
  for (int chn = 0; chn < _nbr_chn; ++chn) {
    _biq_pack.set_biquad(stage, chn, IDENT_B, IDENT_A, false);
  }
  _stage_map[std::size_t(stage)] = -1;
  info._stage = -1;
  info._neutral_cnt = RELEASE_DELAY;
  const int nbr_used = compute_nbr_stages_used();
  if (nbr_used < _biq_pack.get_nbr_stages()) {
    _biq_pack.adapt_config(nbr_used, _nbr_chn);
  }
}

void PEqDsp::step_band(int band, long nbr_spl) {
  const int base = compute_param_base(band);
  tick_params(_param_val_list, base, base + NBR_PARAM_PER_BAND, nbr_spl);
}

void PEqDsp::clear_buffers() {
  _param_val_list.clear_buffers();
  _root_flag.reset();
  for (int band = 0; band < NBR_BANDS; ++band) {
    collect_parameters(band);
    if (is_neutral(band)) {
      deactivate_band(band);
    } else {
      activate_band(band);
      update_filter_eq(band);
    }
    _band_arr[std::size_t(band)]._change_flag.reset();
  }
  _biq_pack.clear_buffers();
}

void PEqDsp::process_block(bool proc_flag, float *const out_arr[], const float *const in_arr[], long beg, long end) {
  long pos = beg;
  while (pos < end) {
    long len = end - pos;
    if (_root_flag.get_state()) {
      _root_flag.reset();
      len = std::min(len, UPDATE_RESOL);
      for (int band = 0; band < NBR_BANDS; ++band) {
        BandInfo &info = _band_arr[std::size_t(band)];
        if (!info._change_flag.get_state()) {
          continue;
        }
        info._change_flag.reset();
        collect_parameters(band);
        const bool neutral_flag = is_neutral(band);
        if (info._stage < 0 && !neutral_flag) {
          activate_band(band);
        }
        if (info._stage >= 0) {
          update_filter_eq(band);
          if (!neutral_flag) {
            info._neutral_cnt = 0;
          }
        }
        step_band(band, len);
      }
    }
    if (proc_flag) {
      _biq_pack.process_block(out_arr, in_arr, pos, pos + len);
    }
    pos += len;
  }

  for (int band = 0; band < NBR_BANDS; ++band) {
    BandInfo &info = _band_arr[std::size_t(band)];
    if (info._stage >= 0 && is_neutral(band)) {
      info._neutral_cnt += int(std::min<long>(end - beg, RELEASE_DELAY));
      if (info._neutral_cnt >= RELEASE_DELAY) {
        deactivate_band(band);
      }
    }
  }
}

} // namespace kiv::tessor::genlib::peq
