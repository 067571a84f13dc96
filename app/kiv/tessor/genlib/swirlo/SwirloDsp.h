#pragma once

#include "kiv/dsp/resmp/InterpolatorHermite43.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/mem/SharedPtr.h"
#include "kiv/tessor/genlib/swirlo/SwirloChn.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <vector>

namespace kiv::tessor::genlib::swirlo {

// The flanger's signal work: one SwirloChn per output channel, their LFOs
// spread over a quarter cycle, following the song tempo or free. Parameter
// groups raise their flag; while one is raised the channels are refreshed
// at most every UPDATE_RESOL samples. No allocation while processing.
class SwirloDsp {
public:
  enum Param : int {
    Param_SPEED = 0,
    Param_DELAY,
    Param_DEPTH,
    Param_WF_TYPE,
    Param_WF_SHAPE,
    Param_NBR_VOICES,
    Param_FEEDBACK,
    Param_TEMPO_CTRL, // 0 slave, 1 free
    Param_PHASE_SET,

    Param_NBR_ELT
  };

  static constexpr long UPDATE_RESOL = 64;
  static constexpr long SCRATCH_LEN = 1024;
  static constexpr double MAX_PHASE = 0.999;

  SwirloDsp();
  virtual ~SwirloDsp() = default;
  SwirloDsp(const SwirloDsp &) = delete;
  SwirloDsp &operator=(const SwirloDsp &) = delete;

  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  void set_sample_freq(double fs);
  // Beats per minute; 0, negative or non-finite keeps the previous tempo.
  void set_tempo(double bpm);
  // 0, or -14500 with the previous channels kept.
  int set_nbr_chn(int nbr_chn_in, int nbr_chn_out);
  void update_lfo_period();
  void update_param(bool force_flag);
  void tick_param(long nbr_spl);
  void clear_buffers();
  void process_block(bool proc_flag, float *const dst_arr[], const float *const src_arr[], long beg, long end);

  double get_period() const { return _period; }
  double get_rel_phase_step() const { return _rel_phase_step; }
  double get_phase_set() const { return _phase_set; }
  double get_feedback() const { return _feedback; }

private:
  enum Group : int {
    Group_SPEED = 0,
    Group_DELAY,
    Group_DEPTH,
    Group_WF_TYPE,
    Group_WF_SHAPE,
    Group_VOICES,
    Group_PHASE,

    Group_NBR_ELT
  };

  double nat(int index) const;
  long nearest(int index) const;

  using ChnSPtr = kiv::mem::SharedPtr<SwirloChn>;

  std::vector<ChnSPtr> _chn_arr;
  kiv::dsp::resmp::InterpolatorHermite43 _interp;
  std::vector<float> _dly_read_buf;
  std::vector<float> _render_buf;
  double _fs = 44100;
  double _tempo = 60;
  int _nbr_chn_in = 1;
  int _nbr_chn_out = 1;
  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlagCascadeSingle _master_flag;
  std::array<kiv::util::NotificationFlagCascadeSingle, Group_NBR_ELT> _group_flag_arr;
  double _period = 2;
  double _rel_phase_step = 0;
  double _phase_set = 0;
  double _feedback = 0;
};

} // namespace kiv::tessor::genlib::swirlo
