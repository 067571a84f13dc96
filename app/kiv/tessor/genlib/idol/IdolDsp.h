#pragma once

#include "kiv/dsp/EnvFollowerRms.h"
#include "kiv/gesk/ParamDescList.h"
#include "kiv/gesk/ParamValList.h"
#include "kiv/mem/DynArray.h"
#include "kiv/tessor/genlib/idol/FilterModule.h"
#include "kiv/util/NotificationFlagCascadeSingle.h"

namespace kiv::tessor::genlib::idol {

// The envelope filter's signal work: the filter module at a cutoff moved
// by the RMS envelope of the main or the side-chain input, once per part,
// within 20 Hz and 0.49 of the rate. No allocation while processing.
class IdolDsp {
public:
  enum Param : int {
    Param_TYPE = 0,
    Param_CUTOFF,
    Param_RESO,
    Param_FATNESS,
    Param_ATK,
    Param_RLS,
    Param_AMP, // octaves
    Param_SIDECHAIN,

    Param_NBR_ELT
  };

  static constexpr long UPDATE_RESOL = 64;
  static constexpr double FREQ_MIN = 20;
  static constexpr double FREQ_MAX_REL = 0.49;

  IdolDsp();
  virtual ~IdolDsp() = default;
  IdolDsp(const IdolDsp &) = delete;
  IdolDsp &operator=(const IdolDsp &) = delete;

  kiv::gesk::ParamDescList &use_param_desc_list() { return _param_desc_list; }
  const kiv::gesk::ParamDescList &use_param_desc_list() const { return _param_desc_list; }
  kiv::gesk::ParamValList &use_param_val_list() { return _param_val_list; }
  const kiv::gesk::ParamValList &use_param_val_list() const { return _param_val_list; }
  void set_sample_freq(double fs);
  void set_nbr_chn(int nbr_chn, int nbr_chn_sc);
  void set_max_proc_len(int max_len);
  void update_param(bool force_flag);
  void tick_param(long nbr_spl);
  void clear_buffers();
  void process_block(bool proc_flag, float *const dst_arr[], const float *const src_arr[],
                     const float *const sc_arr[], long beg, long end);
  bool is_env_active() const { return std::abs(_amp) >= 0.01; }

  // The cutoff given to the filter for the last part, Hz.
  double get_cur_freq() const { return _cur_freq; }
  double get_base_freq() const { return _base_freq; }

private:
  void update_param_filter();
  void update_param_env();
  void process_block_part(float *const dst_arr[], const float *const src_arr[], const float *const sc_arr[],
                          long beg, long end);
  double nat(int index) const;

  double _fs = 44100;
  int _nbr_chn = 1;
  int _nbr_chn_sc = 1;
  int _max_proc_len = 256;
  double _base_freq = 1000;
  double _cur_freq = 1000;
  kiv::gesk::ParamDescList _param_desc_list;
  kiv::gesk::ParamValList _param_val_list;
  kiv::util::NotificationFlagCascadeSingle _master_flag;
  kiv::util::NotificationFlagCascadeSingle _filter_flag;
  kiv::util::NotificationFlagCascadeSingle _env_flag;
  FilterModule _filter;
  kiv::dsp::EnvFollowerRms _env;
  double _amp = 0;
  bool _sc_flag = false;
  kiv::mem::DynArray<float, 16> _buf;
};

} // namespace kiv::tessor::genlib::idol
