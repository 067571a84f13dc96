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

  int get_nbr_param() const { return static_cast<int>(_param_arr.size()); }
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
  kiv::mem::BitFieldSparse _gest_manual_arr;
};

} // namespace kiv::lurn
