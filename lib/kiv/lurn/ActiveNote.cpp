#include "kiv/lurn/ActiveNote.h"

#include "kiv/lurn/SmevNoteIdGen.h"

namespace kiv::lurn {

void ActiveNote::set_info(std::int32_t note_id, std::int32_t pat_id, std::int32_t note_index, std::int32_t pat_ref_id,
                          SeqRunId seq_run_id, double rel_pos_beat, std::int32_t act_pat_index,
                          std::int32_t act_track_index) {
  _note_id = note_id;
  _pat_id = pat_id;
  _note_index = note_index;
  _pat_ref_id = pat_ref_id;
  _seq_run_id = seq_run_id;
  _rel_pos_beat = rel_pos_beat;
  _act_pat_index = act_pat_index;
  _act_track_index = act_track_index;
  _note_id_evt = SmevNoteIdGen::use_instance().get_id(true);
  _state = State_ON;
}

bool ActiveNote::is_valid() const {
  return _state >= State_ON && _state < State_NBR_ELT && _pat_id > 0 && _note_id > 0 && _pat_ref_id > 0 &&
         _act_pat_index >= 0 && _act_track_index >= 0 && _note_index >= 0;
}

} // namespace kiv::lurn
