#pragma once

#include "kiv/dsp/EnvFollowerRms4Sse.h"
#include "kiv/dsp/Vect128MemOp.h"
#include "kiv/mem/DynArray.h"

namespace kiv::tessor::genlib::vocod {

// The level of every band of the vocoder: per channel up to MAX_NBR_GROUPS
// groups of four bands, each group's frames of four followed in place by one
// four-lane RMS follower. Buffers are 16-byte aligned, channel k's group g
// at index k * (group count) + g. New times apply at the next block.
class EnvBank {
public:
  static constexpr int MAX_NBR_GROUPS = 18;

  EnvBank();
  EnvBank(const EnvBank &) = delete;
  EnvBank &operator=(const EnvBank &) = delete;
  virtual ~EnvBank() = default;

  void set_sample_freq(double fs);
  void set_nbr_chn(int nbr_chn);
  // Held to 0 to MAX_NBR_GROUPS.
  void set_nbr_groups(int nbr_groups);
  void set_atk_time(double t);
  void set_rls_time(double t);
  int get_nbr_groups() const { return _nbr_groups; }

  void process_block(float *const buf_arr[], long nbr_spl);
  // A block not processed: the followers are cleared, once.
  void skip_block(long nbr_spl);
  void clear_buffers();

private:
  using Follower = kiv::dsp::EnvFollowerRms4Sse<kiv::dsp::Vect128MemOpAlign>;

  void update_times();
  void clear_all();

  kiv::mem::DynArray<Follower, 16> _env_chn_arr;
  double _sample_freq = 44100;
  double _atk_time = 0.001;
  double _rls_time = 0.01;
  int _nbr_chn = 0;
  int _nbr_groups = 0;
  bool _dirty_flag = true;
  bool _filter_clear_flag = false;
};

} // namespace kiv::tessor::genlib::vocod
