#include "kiv/lurn/ParamAggrElt.h"

#include "kiv/smev/Err.h"

#include <algorithm>

namespace kiv::lurn {

int ParamAggrElt::ParamData::find_gesture(int emit_id) const {
  for (int pos = 0; pos < _nbr_gest; ++pos) {
    if (_gest_list[pos]._emit_id == emit_id) {
      return pos;
    }
  }
  return -1;
}

ParamAggrElt::ParamAggrElt(int nbr_param)
    : _param_arr(static_cast<size_t>(std::max(nbr_param, 0))), _nbr_param(std::max(nbr_param, 0)),
      _gest_manual_arr(std::max(nbr_param, 0)) {}

int ParamAggrElt::get_param_val(int index, double &val) const {
  if (index < 0 || index >= get_nbr_param()) {
    return kiv::smev::Err_OUT_OF_RANGE;
  }
  const ParamData &param = _param_arr[size_t(index)];
  if (!param._known_val_flag) {
    return kiv::smev::Err_DATA_NOT_AVAILABLE;
  }
  val = param._val;
  return 0;
}

int ParamAggrElt::get_gesture(int index) const {
  if (index < 0 || index >= get_nbr_param()) {
    return ParamEmitId_UNDEFINED;
  }
  const ParamData &param = _param_arr[size_t(index)];
  return (param._nbr_gest > 0) ? param._gest_list[0]._emit_id : int(ParamEmitId_UNDEFINED);
}

bool ParamAggrElt::beg_gest_manual(int index, int emit_id, const PrioMap &prio_map) {
  if (index < 0 || index >= get_nbr_param()) {
    return false;
  }
  ParamData &param = _param_arr[size_t(index)];
  const short prio = conv_emit_id_to_priority(emit_id, prio_map);
  if (param._nbr_gest == 0 || prio < param._gest_list[0]._prio) {
    _gest_manual_arr.fill_bit(index);
    insert_gesture(param, emit_id, prio, 0);
    return true;
  }
  if (prio == param._gest_list[0]._prio) {
    _gest_manual_arr.fill_bit(index);
    return true;
  }
  return false;
}

void ParamAggrElt::end_gest_manual(int index, int emit_id) {
  if (index < 0 || index >= get_nbr_param()) {
    return;
  }
  ParamData &param = _param_arr[size_t(index)];
  const int pos = param.find_gesture(emit_id);
  if (pos >= 0) {
    remove_gesture(param, pos);
  }
  _gest_manual_arr.clear_bit(index);
}

void ParamAggrElt::end_all_gest_manual(ParamGestEndInterface &receiver, int emit_id, int elt) {
  const int nbr_param = get_nbr_param();
  for (int index = _gest_manual_arr.get_next_bit_set_from(0, nbr_param); index >= 0 && index < nbr_param;
       index = _gest_manual_arr.get_next_bit_set_from(index + 1, nbr_param)) {
    ParamData &param = _param_arr[size_t(index)];
    const int pos = param.find_gesture(emit_id);
    if (pos >= 0) {
      remove_gesture(param, pos);
      receiver.end_gesture(elt, index);
    }
  }
  _gest_manual_arr.clear();
}

short ParamAggrElt::conv_emit_id_to_priority(int emit_id, const PrioMap &prio_map) {
  const auto it = prio_map.find(emit_id);
  if (it == prio_map.end()) {
    return PRIO_NONE;
  }
  return static_cast<short>(std::clamp(it->second, -32768, 32767));
}

void ParamAggrElt::insert_gesture(ParamData &param, int emit_id, short prio, int pos) {
  if (pos < 0) {
    pos = 0;
    while (pos < param._nbr_gest && param._gest_list[pos]._prio <= prio) {
      ++pos;
    }
    if (pos >= MAX_NBR_GESTURES) {
      // Weakest of a full list: it replaces the last one.
      pos = MAX_NBR_GESTURES - 1;
    }
  }
  param._nbr_gest = std::min(param._nbr_gest + 1, MAX_NBR_GESTURES);
  for (int k = param._nbr_gest - 1; k > pos; --k) {
    param._gest_list[k] = param._gest_list[k - 1];
  }
  Gesture &gest = param._gest_list[pos];
  gest._val = 0;
  gest._emit_id = emit_id;
  gest._prio = prio;
  gest._known_val_flag = false;
}

void ParamAggrElt::remove_gesture(ParamData &param, int pos) {
  for (int k = pos; k < param._nbr_gest - 1; ++k) {
    param._gest_list[k] = param._gest_list[k + 1];
  }
  --param._nbr_gest;
}

void ParamAggrElt::process_message_gest_beg(const ParamHub2Msg &msg, ParamHubObsInterface &obs,
                                            const PrioMap &prio_map, int no_echo_id) {
  forward(msg, obs, no_echo_id);
  ParamData &param = _param_arr[size_t(msg._index)];
  insert_gesture(param, msg._emit_id, conv_emit_id_to_priority(msg._emit_id, prio_map), -1);
}

void ParamAggrElt::process_message_gest_end(const ParamHub2Msg &msg, ParamHubObsInterface &obs, int no_echo_id) {
  ParamData &param = _param_arr[size_t(msg._index)];
  const int pos = (param._nbr_gest > 0) ? param.find_gesture(msg._emit_id) : -1;
  if (pos >= 0) {
    remove_gesture(param, pos);
    if (pos == 0 && param._nbr_gest > 0 && param._gest_list[0]._known_val_flag) {
      const double new_val = param._gest_list[0]._val;
      if (msg._emit_id != no_echo_id) {
        ParamHub2Msg hand_over = msg;
        hand_over._type = ParamHub2Msg::Type_PARAM;
        hand_over._val = new_val;
        obs.handle_hub_msg(hand_over);
      }
      param._val = new_val;
      param._known_val_flag = true;
    }
  }
  forward(msg, obs, no_echo_id);
}

} // namespace kiv::lurn
