#pragma once

#include "kiv/dsp/BiquadPackSse.h"
#include "kiv/dsp/GenWhiteNoiseFast.h"
#include "kiv/dsp/InertiaLin.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/mem/DynArray.h"
#include "kiv/tessor/genlib/vocod/EnvBank.h"
#include "kiv/tessor/genlib/vocod/FilterBank.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"
#include "pirl/Downsampler2xSse.h"
#include "pirl/Upsampler2xSse.h"

#include <vector>

namespace kiv::tessor::genlib::vocod {

// The channel vocoder's signal work: voice and music split into the same
// bands at half the rate, each music band shaped by the envelope of the
// matching (or transposed) voice band, optionally distorted and spread over
// the output channels, then the voice's sibilants added back at full rate.
// Buffers are sized outside processing; processing allocates nothing.
class VocodDsp {
public:
  enum Param : int {
    Param_SLOPE = 0,
    Param_NBR_BANDS, // per octave
    Param_BAND_WIDTH,
    Param_TUNE, // cents
    Param_SIB_VOL,
    Param_RLS,
    Param_TRANSPOSE, // octaves
    Param_DISTO,
    Param_PAN_SPLIT,

    Param_NBR_ELT
  };

  static constexpr long UPDATE_RESOL = 64;
  static constexpr int MAX_NBR_GROUPS = FilterBank::MAX_NBR_GROUPS;
  static constexpr double SIB_FREQ = 5919.910763386142; // 440·2^(45/12) Hz

  using PinBufList = float *const *;

  VocodDsp();
  virtual ~VocodDsp() = default;
  VocodDsp(const VocodDsp &) = delete;
  VocodDsp &operator=(const VocodDsp &) = delete;

  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  void set_sample_freq(double fs);
  void set_nbr_chn(int nbr_chn_voice, int nbr_chn_music);
  void set_max_proc_len(int max_len);
  void update_param(bool force_flag);
  void tick_param(long nbr_spl);
  void clear_buffers();
  // Any stretch length: longer than the announced block goes in pieces.
  void process_block(bool proc_flag, float *const dst_arr[], const float *const voice_arr[],
                     const float *const music_arr[], long beg, long end);

  int get_nbr_bands() const { return _bank_mod.get_nbr_bands(); }
  int get_nbr_groups() const { return _bank_mod.get_nbr_groups(); }

private:
  using Buf = kiv::mem::DynArray<float, 16>;

  double nat(int index) const;
  long nearest(int index) const;
  void update_param_bank();
  void update_param_env();
  void update_param_proc();
  void update_buffers();
  void update_group_ptr();
  void config_sibilant_filter();
  void process_block_part(float *const dst_arr[], const float *const voice_arr[], const float *const music_arr[],
                          long beg, long end);
  void skip_block_part(long nbr_spl);
  long process_downsample(long n);
  void process_distortion(long m);
  void combine_bands_envelopes(long m);
  void process_mix_pan(long m);
  void process_upsample(float *const dst_arr[], long beg, long n);
  void merge_sibilant(float *const dst_arr[], long beg, long n);
  float &band(std::vector<float *> &grp_ptr, int chn, int b, long i) {
    return grp_ptr[std::size_t(chn * _nbr_groups + b / 4)][i * 4 + (b & 3)];
  }

  double _fs = 44100;
  int _max_proc_len = 256;
  int _nbr_chn = 1;
  int _nbr_groups = 0;
  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlagCascadeSingle _master_flag;
  kiv::util::NotificationFlagCascadeSingle _bank_flag;
  kiv::util::NotificationFlagCascadeSingle _env_flag;
  kiv::util::NotificationFlagCascadeSingle _proc_flag;
  kiv::dsp::GenWhiteNoiseFast _noise_gen;
  Buf _noise;
  FilterBank _bank_mod;
  FilterBank _bank_car;
  EnvBank _env_bank;
  kiv::dsp::BiquadPackSse<kiv::dsp::Vect128MemOpUnalign, kiv::dsp::Vect128MemOpUnalign> _sib_pack;
  kiv::dsp::InertiaLin _sib_lvl;
  kiv::dsp::InertiaLin _disto;
  kiv::dsp::InertiaLin _pan;
  kiv::dsp::InertiaLin _transp;
  double _sib_gain = -1;
  double _disto_amount = -1;
  std::vector<pirl::Downsampler2xSse<8>> _ds_voice;
  std::vector<pirl::Downsampler2xSse<8>> _ds_music;
  std::vector<pirl::Upsampler2xSse<8>> _us_out;
  // Per channel: full-rate work copies, sibilants, half-rate signals.
  std::vector<Buf> _work_voice;
  std::vector<Buf> _work_music;
  std::vector<Buf> _sib;
  std::vector<Buf> _half_voice; // also the half-rate output
  std::vector<Buf> _half_music;
  std::vector<Buf> _grp_mod_buf;
  std::vector<Buf> _grp_car_buf;
  std::vector<float *> _grp_mod_ptr; // [chn · groups + group]
  std::vector<float *> _grp_car_ptr;
  std::vector<float *> _ptr_a; // scratch pointer lists, one per channel
  std::vector<float *> _ptr_b;
  std::vector<float> _carry_in_voice;
  std::vector<float> _carry_in_music;
  std::vector<float> _carry_out;
  bool _in_pending_flag = true;
  bool _out_pending_flag = false;
};

} // namespace kiv::tessor::genlib::vocod
