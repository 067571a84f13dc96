#include "kiv/lurn/VarEngine.h"

#include <algorithm>

namespace kiv::lurn {

void VarEngine::set_max_nbr_evt_per_frame(int nbr) { set(_max_nbr_evt_per_frame, std::min(nbr, MAX_EVT_PER_FRAME_LIMIT)); }

void VarEngine::set_rt_memory(std::int64_t nbr_bytes) {
  _rt_memory[State_NEW] = nbr_bytes;
  _change_flag = true;
}

void VarEngine::validate_change() {
  _max_nbr_evt_per_frame[State_CUR] = _max_nbr_evt_per_frame[State_NEW];
  _max_nbr_simult_pat_per_track[State_CUR] = _max_nbr_simult_pat_per_track[State_NEW];
  _max_nbr_tracks[State_CUR] = _max_nbr_tracks[State_NEW];
  _max_nbr_simult_param_per_plug[State_CUR] = _max_nbr_simult_param_per_plug[State_NEW];
  _max_nbr_simult_notes_per_plug[State_CUR] = _max_nbr_simult_notes_per_plug[State_NEW];
  _max_nbr_plug[State_CUR] = _max_nbr_plug[State_NEW];
  _rt_memory[State_CUR] = _rt_memory[State_NEW];
  _change_flag = false;
}

} // namespace kiv::lurn
