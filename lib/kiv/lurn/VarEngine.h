#pragma once

#include "kiv/util/SingletonBase.h"

#include <cstdint>

namespace kiv::lurn {

// The engine's capacity limits. Setters write a pending value that
// validate_change makes current.
class VarEngine : public kiv::util::SingletonBase<VarEngine> {
public:
  enum State : int {
    State_CUR = 0,
    State_NEW = 1,
    State_NBR_ELT = 2,
  };

  // Doubling the events per frame stops here, far from an int overflow.
  static constexpr int MAX_EVT_PER_FRAME_LIMIT = 65536;

  int get_max_nbr_evt_per_frame() const { return _max_nbr_evt_per_frame[State_CUR]; }
  // Values above MAX_EVT_PER_FRAME_LIMIT are taken as the limit.
  void set_max_nbr_evt_per_frame(int nbr);
  int get_max_nbr_simult_pat_per_track() const { return _max_nbr_simult_pat_per_track[State_CUR]; }
  void set_max_nbr_simult_pat_per_track(int nbr) { set(_max_nbr_simult_pat_per_track, nbr); }
  int get_max_nbr_tracks() const { return _max_nbr_tracks[State_CUR]; }
  void set_max_nbr_tracks(int nbr) { set(_max_nbr_tracks, nbr); }
  int get_max_nbr_simult_param_per_plug() const { return _max_nbr_simult_param_per_plug[State_CUR]; }
  void set_max_nbr_simult_param_per_plug(int nbr) { set(_max_nbr_simult_param_per_plug, nbr); }
  int get_max_nbr_simult_notes_per_plug() const { return _max_nbr_simult_notes_per_plug[State_CUR]; }
  void set_max_nbr_simult_notes_per_plug(int nbr) { set(_max_nbr_simult_notes_per_plug, nbr); }
  int get_max_nbr_plug() const { return _max_nbr_plug[State_CUR]; }
  void set_max_nbr_plug(int nbr) { set(_max_nbr_plug, nbr); }
  std::int64_t get_rt_memory() const { return _rt_memory[State_CUR]; }
  void set_rt_memory(std::int64_t nbr_bytes);

  bool has_changed() const { return _change_flag; }
  void validate_change();

protected:
  VarEngine() = default;
  friend class kiv::util::SingletonBase<VarEngine>;

private:
  void set(int (&var)[State_NBR_ELT], int val) {
    var[State_NEW] = val;
    _change_flag = true;
  }

  int _max_nbr_evt_per_frame[State_NBR_ELT] = {1024, 1024};
  int _max_nbr_simult_pat_per_track[State_NBR_ELT] = {64, 64};
  int _max_nbr_tracks[State_NBR_ELT] = {256, 256};
  int _max_nbr_simult_param_per_plug[State_NBR_ELT] = {2048, 2048};
  int _max_nbr_simult_notes_per_plug[State_NBR_ELT] = {256, 256};
  int _max_nbr_plug[State_NBR_ELT] = {128, 128};
  std::int64_t _rt_memory[State_NBR_ELT] = {41943040, 41943040};
  bool _change_flag = false;
};

} // namespace kiv::lurn
