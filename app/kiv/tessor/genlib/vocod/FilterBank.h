#pragma once

#include "kiv/dsp/Biquad4SseMorph.h"
#include "kiv/mem/DynArray.h"

namespace kiv::tessor::genlib::vocod {

// The vocoder's band splitter: 6 octaves of band-pass bands a fraction of an
// octave apart, from about 92.5 Hz times the transposition. Per channel the
// bands are grouped by four into the lanes of biquad units, 2 sections deep
// (4 with extra steepness). Output buffers are 16-byte aligned frames of
// four (band 4g + lane), channel k's group g at index k * (group count) + g.
// Settings are stored and take effect at the next block, with a glide (the
// first design after the units are built is loaded at once).
// Bands past the band count, or centred too close to half the rate, are
// silent.
class FilterBank {
public:
  static constexpr int NBR_OCT = 6;
  static constexpr int MAX_NBR_BPO = 12;
  static constexpr int MAX_NBR_BANDS = NBR_OCT * MAX_NBR_BPO;
  static constexpr int MAX_NBR_GROUPS = (MAX_NBR_BANDS + 3) / 4;
  static constexpr int MAX_NBR_STAGES = 4;
  static constexpr double BASE_FREQ = 92.4986056779086; // Hz
  static constexpr int RAMP_LEN = 64;
  // Bands centred at or above this fraction of the rate stay silent.
  static constexpr double MAX_CENTRE_REL = 0.49;

  class ProtoS {
  public:
    double _b_arr[3] = {};
    double _a_arr[3] = {};
  };

  FilterBank();
  FilterBank(const FilterBank &) = delete;
  FilterBank &operator=(const FilterBank &) = delete;
  virtual ~FilterBank() = default;

  void set_nbr_chn(int nbr_chn);
  void set_sample_freq(double fs);
  // A frequency multiplier of every band.
  void set_transpose(double mult);
  // Held to 1 to MAX_NBR_BPO.
  void set_nbr_bands_per_oct(int nbr_bpo);
  void set_band_width(double width);
  void set_extra_filter_steepness(bool flag);
  void set_gain_comp(bool flag);
  int get_nbr_bands_per_oct() const { return _nbr_bpo; }
  int get_nbr_groups() const { return _nbr_groups; }
  int get_nbr_bands() const { return _nbr_bands; }
  // The prototype of band i (s-plane, centred on 1 rad/s, warped for the
  // band's centre), as designed at the last update.
  const ProtoS &use_proto_band(int band, int stage) const { return _proto_band_arr[band][stage]; }

  // src_arr[k] + src_pos: nbr_spl samples of channel k.
  void process_block(float *const dst_arr[], const float *const src_arr[], long nbr_spl, long src_pos);
  // A block not processed: the filters are cleared, once.
  void skip_block(long nbr_spl);
  void clear_buffers();

private:
  using Pack = kiv::dsp::Biquad4SseMorph;

  void update_filter();
  void build_basic_band();
  void build_all_bands();
  void rebuild_packs();
  void clear_buffers_biq();
  Pack &use_pack(int chn, int group, int stage) {
    return _biq_arr[(chn * MAX_NBR_GROUPS + group) * MAX_NBR_STAGES + stage];
  }

  kiv::mem::DynArray<Pack, 16> _biq_arr;
  ProtoS _proto_basic[MAX_NBR_STAGES];
  ProtoS _proto_band_arr[MAX_NBR_BANDS][MAX_NBR_STAGES];
  double _sample_freq = 44100;
  double _band_width = 1;
  double _tune_mult = 1;
  int _nbr_chn = 1;
  int _nbr_bpo = 3;
  bool _dirty_flag = true;
  bool _steep_flag = false;
  bool _filter_clear_flag = false;
  bool _gain_flag = false;
  // New units hold the identity: their first design is loaded at once, not
  // glided to from letting everything through.
  bool _ramp_flag = false;
  int _nbr_bands = 18;
  int _nbr_groups = 5;
  int _nbr_stages = 2;
};

} // namespace kiv::tessor::genlib::vocod
