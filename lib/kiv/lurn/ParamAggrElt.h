#pragma once

#include "kiv/lurn/ParamHubObsInterface.h"
#include "kiv/mem/Array.h"
#include "kiv/mem/BitFieldSparse.h"

#include <map>
#include <vector>

namespace kiv::lurn {

// Arbitration of the parameters of one element: per parameter up to three
// open gestures ranked by emitter priority (lower is stronger); only the top
// gesture's emitter, or anyone while none is open, reaches the observer.
class ParamAggrElt {
public:
  using PrioMap = std::map<int, int>;

  static constexpr int MAX_NBR_GESTURES = 3;
  static constexpr int PRIO_NONE = 32767;

  class Gesture {
  public:
    double _val;
    int _emit_id;
    short _prio;
    bool _known_val_flag;
  };

  class ParamData {
  public:
    int find_gesture(int emit_id) const;

    kiv::mem::Array<Gesture, MAX_NBR_GESTURES> _gest_list;
    double _val = 0;
    int _nbr_gest = 0;
    bool _known_val_flag = false;
  };

  explicit ParamAggrElt(int nbr_param);

  int get_nbr_param() const { return _nbr_param; }
  // Inline, with the value path: runs once per queued message.
  void process_message(const ParamHub2Msg &msg, ParamHubObsInterface &obs, const PrioMap &prio_map,
                       int no_echo_id);
  // -14484 for an index out of range, -14496 when no value is known.
  int get_param_val(int index, double &val) const;
  // The top gesture's emitter, or -1.
  int get_gesture(int index) const;
  bool beg_gest_manual(int index, int emit_id, const PrioMap &prio_map);
  void end_gest_manual(int index, int emit_id);
  void end_all_gest_manual(ParamGestEndInterface &receiver, int emit_id, int elt);

private:
  static short conv_emit_id_to_priority(int emit_id, const PrioMap &prio_map);
  static void insert_gesture(ParamData &param, int emit_id, short prio, int pos);
  static void remove_gesture(ParamData &param, int pos);
  static void forward(const ParamHub2Msg &msg, ParamHubObsInterface &obs, int no_echo_id);
  void process_message_param(const ParamHub2Msg &msg, ParamHubObsInterface &obs, int no_echo_id);
  void process_message_gest_beg(const ParamHub2Msg &msg, ParamHubObsInterface &obs, const PrioMap &prio_map,
                                int no_echo_id);
  void process_message_gest_end(const ParamHub2Msg &msg, ParamHubObsInterface &obs, int no_echo_id);

  std::vector<ParamData> _param_arr;
  // The size of _param_arr, fixed at construction: read for every message.
  int _nbr_param = 0;
  kiv::mem::BitFieldSparse _gest_manual_arr;
};

inline void ParamAggrElt::forward(const ParamHub2Msg &msg, ParamHubObsInterface &obs, int no_echo_id) {
  if (msg._emit_id != no_echo_id) {
    obs.handle_hub_msg(msg);
  }
}

inline void ParamAggrElt::process_message_param(const ParamHub2Msg &msg, ParamHubObsInterface &obs,
                                                int no_echo_id) {
  ParamData &param = _param_arr[size_t(msg._index)];
  if (param._nbr_gest > 0) {
    const int pos = param.find_gesture(msg._emit_id);
    if (pos >= 0) {
      param._gest_list[pos]._val = msg._val;
      param._gest_list[pos]._known_val_flag = true;
    }
    // Kept for a later hand-over, forwarded only from the top gesture.
    if (pos != 0) {
      return;
    }
  }
  forward(msg, obs, no_echo_id);
  param._val = msg._val;
  param._known_val_flag = true;
}

inline void ParamAggrElt::process_message(const ParamHub2Msg &msg, ParamHubObsInterface &obs,
                                          const PrioMap &prio_map, int no_echo_id) {
  // One unsigned comparison also rejects negative indices.
  if (static_cast<unsigned int>(msg._index) >= static_cast<unsigned int>(_nbr_param)) {
    return;
  }
  // Values first: nearly every message is one.
  if (msg._type == ParamHub2Msg::Type_PARAM) [[likely]] {
    process_message_param(msg, obs, no_echo_id);
    return;
  }
  switch (msg._type) {
  case ParamHub2Msg::Type_GEST_BEG:
    process_message_gest_beg(msg, obs, prio_map, no_echo_id);
    break;
  case ParamHub2Msg::Type_GEST_END:
    process_message_gest_end(msg, obs, no_echo_id);
    break;
  default:
    break;
  }
}

} // namespace kiv::lurn
