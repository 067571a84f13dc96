#pragma once

#include "kiv/dsp/Biquad4SseMorph.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/mem/DynArray.h"

namespace kiv::dsp {

// A grid of biquads, a number of stages in series for each of a number of
// channels, packed into four-lane Biquad4SseMorph units in the arrangement
// that fills the lanes best: channels across the lanes (parallel), stages
// across the lanes (serial), or two channels of two stages in one unit (2x2).
// VD and VS (Vect128MemOpAlign or Vect128MemOpUnalign) are the access to the
// destination and source buffers. Layout calls allocate and belong off the
// audio thread (adapt_config does not once reserve covered the layout);
// set_biquad, process_block and clear_buffers are real-time safe.
template <class VD, class VS>
class BiquadPackSse {
public:
  enum ProcConf {
    ProcConf_PARALLEL = 0,
    ProcConf_SERIAL,
    ProcConf_2X2
  };

  BiquadPackSse();
  BiquadPackSse(const BiquadPackSse &other) = default;
  BiquadPackSse &operator=(const BiquadPackSse &other) = default;
  virtual ~BiquadPackSse() = default;

  // Every biquad becomes the identity with clear memory and no glide.
  void set_config(int nbr_stages, int nbr_chn);
  // The same, but the biquads present before and after keep their
  // coefficients (a running glide ends at its target) and memory.
  void adapt_config(int nbr_stages, int nbr_chn);
  // Room for that layout without changing the current one.
  void reserve(int nbr_stages, int nbr_chn);
  // Interleaving scratch per channel, in samples.
  void set_buf_len(long nbr_spl);
  void set_ramp_time(long nbr_spl);
  void set_biquad(int stage, int chn, const float b[3], const float a[3], bool ramp_flag);
  void get_biquad(int stage, int chn, float b[3], float a[3]) const;
  void clear_buffers();
  void clear_buffers_one(int stage, int chn);
  // Samples pos_beg to pos_end - 1 of every channel; dst may be src. With
  // 0 stages the input is copied.
  void process_block(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end);

  int get_nbr_stages() const { return _nbr_stages; }
  int get_nbr_chn() const { return _nbr_chn; }
  ProcConf get_proc_conf() const { return _proc_conf; }
  int get_nbr_packs() const { return _nbr_packs; }
  int get_group_size() const { return _group_size; }
  // Where biquad (stage, chn) lies.
  void find_biq(int &pack, int &lane, int stage, int chn) const;

private:
  struct BiqInfo {
    float _b[3] = {1, 0, 0};
    float _a[3] = {1, 0, 0};
    float _mem_x[2] = {0, 0};
    float _mem_y[2] = {0, 0};
  };

  static ProcConf compute_proc_conf(int nbr_stages, int nbr_chn);
  static void compute_config_info(ProcConf &conf, int &group_size, int &nbr_packs, int nbr_stages, int nbr_chn);
  void set_config_internal(int nbr_stages, int nbr_chn);
  void save_info();
  void load_info(int nbr_stages_old, int nbr_chn_old);
  void process_parallel(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end);
  void process_serial(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end);
  void process_2x2(float *const dst_arr[], const float *const src_arr[], long pos_beg, long pos_end);

  kiv::mem::DynArray<Biquad4SseMorph, 16> _pack_list;
  kiv::mem::DynArray<float, 16> _tmp_buf;
  long _buf_len = 256;
  int _nbr_stages = 0;
  int _nbr_chn = 0;
  int _group_size = 0;
  int _nbr_packs = 0;
  long _ramp_len = 64;
  ProcConf _proc_conf = ProcConf_PARALLEL;
  kiv::mem::DynArray<BiqInfo> _biq_info_list;
};

extern template class BiquadPackSse<Vect128MemOpAlign, Vect128MemOpAlign>;
extern template class BiquadPackSse<Vect128MemOpUnalign, Vect128MemOpUnalign>;

} // namespace kiv::dsp

#include "kiv/dsp/BiquadPackSse.hpp"
