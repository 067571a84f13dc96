#pragma once

#include "kiv/lurn/SeqRunId.h"

#include <cstdint>

namespace kiv::lurn {

// A note the sequencer has started for a plug-in and not yet finished, with
// where it comes from. Its owner moves the state along.
class ActiveNote {
public:
  enum State : int {
    State_INVALID = -1,
    State_ON = 0,
    State_OFF,
    State_TERMINATED,
    State_NBR_ELT,
  };

  ActiveNote() = default;
  ActiveNote(const ActiveNote &other) = default;
  ActiveNote &operator=(const ActiveNote &other) = default;
  virtual ~ActiveNote() = default;

  // Takes a fresh event note identifier and enters State_ON.
  void set_info(std::int32_t note_id, std::int32_t pat_id, std::int32_t note_index, std::int32_t pat_ref_id,
                SeqRunId seq_run_id, double rel_pos_beat, std::int32_t act_pat_index, std::int32_t act_track_index);

  bool is_valid() const;
  bool is_matching(std::int32_t note_id, SeqRunId seq_run_id, std::int32_t act_track_index) const {
    return _note_id == note_id && _seq_run_id == seq_run_id && _act_track_index == act_track_index;
  }
  bool is_matching(std::int32_t note_index, std::int32_t pat_ref_id, SeqRunId seq_run_id,
                   std::int32_t act_track_index) const {
    return _note_index == note_index && _pat_ref_id == pat_ref_id && _seq_run_id == seq_run_id &&
           _act_track_index == act_track_index;
  }

  std::int32_t get_pat_id() const { return _pat_id; }
  std::int32_t get_note_id() const { return _note_id; }
  std::int32_t get_note_id_evt() const { return _note_id_evt; }
  std::int32_t get_pat_ref_id() const { return _pat_ref_id; }
  std::int32_t get_act_pat_index() const { return _act_pat_index; }
  std::int32_t get_act_track_index() const { return _act_track_index; }
  std::int32_t get_index() const { return _note_index; }
  SeqRunId get_seq_run_id() const { return _seq_run_id; }
  double get_pos_in_pat() const { return _rel_pos_beat; }
  State get_state() const { return _state; }
  void set_state(State state) { _state = state; }

private:
  std::int32_t _pat_id = -1;
  std::int32_t _note_index = -1;
  std::int32_t _act_pat_index = -1;
  std::int32_t _act_track_index = -1;
  std::int32_t _note_id = -1;
  std::int32_t _note_id_evt = -1;
  std::int32_t _pat_ref_id = -1;
  SeqRunId _seq_run_id;
  double _rel_pos_beat = -11000000.0;
  State _state = State_INVALID;
};

} // namespace kiv::lurn
