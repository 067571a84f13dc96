#pragma once

#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/util/NotificationFlag.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <cmath>

namespace kiv::tessor::genlib::peq {

enum PEqType : int {
  PEqType_PEAK = 0,
  PEqType_SHELF_LO,
  PEqType_HI_PASS,
  PEqType_SHELF_HI,
  PEqType_LOW_PASS,

  PEqType_NBR_ELT
};

// The equaliser's signal work: four second-order bands on one pin of any
// channel count. Only bands that change the sound hold a stage of the
// biquad pack; a band neutral for RELEASE_DELAY samples gives its stage
// back, so a flat equaliser is a copy. Coefficient changes glide over
// RAMP_LEN samples. Audio thread: no allocation once set_nbr_chn ran.
class PEqDsp {
public:
  static constexpr int NBR_BANDS = 4;
  static constexpr int NBR_PARAM_PER_BAND = 5;
  static constexpr long RAMP_LEN = 64;
  static constexpr long UPDATE_RESOL = 64;
  static constexpr int RELEASE_DELAY = 200; // samples
  // The design frequency stays under this fraction of the rate.
  static constexpr double MAX_FREQ_REL = 0.49;

  enum ParamBand : int {
    ParamBand_TYPE = 0,
    ParamBand_FREQ,
    ParamBand_Q,
    ParamBand_GAIN,
    ParamBand_BYPASS
  };

  PEqDsp();
  virtual ~PEqDsp() = default;
  PEqDsp(const PEqDsp &) = delete;
  PEqDsp &operator=(const PEqDsp &) = delete;

  static int compute_param_base(int band) { return band * NBR_PARAM_PER_BAND; }
  static bool is_unit_gain(double gain) { return std::abs(gain - 1) <= 0.01 * std::abs(gain); }

  void set_sample_freq(double fs);
  void set_nbr_chn(int nbr_chn);
  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  void clear_buffers();
  // One stretch [beg, end); proc_flag false advances the parameters only.
  void process_block(bool proc_flag, float *const out_arr[], const float *const in_arr[], long beg, long end);

  // The stage a band holds, -1 for none; the stages in use.
  int get_band_stage(int band) const { return _band_arr[std::size_t(band)]._stage; }
  int get_nbr_stages() const { return _biq_pack.get_nbr_stages(); }
  // The stages the bands run on, for peers that drive the same filters.
  using BiqPack = kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign>;
  const BiqPack &use_biquad_pack() const { return _biq_pack; }

private:
  struct BandInfo {
    double _gain = 1;
    double _freq = 1000;
    double _q = 1;
    int _type = PEqType_PEAK;
    bool _bypass_flag = false;
    int _neutral_cnt = RELEASE_DELAY;
    int _stage = -1;
    kiv::util::NotificationFlagCascadeSingle _change_flag;
  };

  bool is_neutral(int band) const;
  void collect_parameters(int band);
  void update_filter_eq(int band);
  void cook_all_bands();
  void activate_band(int band);
  void deactivate_band(int band);
  void step_band(int band, long nbr_spl);
  int compute_nbr_stages_used() const;

  double _fs = 44100;
  int _nbr_chn = 1;
  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  BiqPack _biq_pack;
  std::array<BandInfo, NBR_BANDS> _band_arr;
  kiv::util::NotificationFlag _root_flag;
  std::array<int, NBR_BANDS> _stage_map{{-1, -1, -1, -1}};
};

} // namespace kiv::tessor::genlib::peq
