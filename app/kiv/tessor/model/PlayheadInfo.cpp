#include "kiv/tessor/model/PlayheadInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PlayheadInfo::PlayheadInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _position_cue(document), _play_state_cue(document), _record_trigger_cue(document),
      _loop_flag(document), _loop_begin_pos(document), _loop_end_pos(document) {}

void PlayheadInfo::ctor(kiv::vorl::Args &) { _loop_end_pos = 4.0; }

void PlayheadInfo::declare() {
  kiv::vorl::ClassDescription<PlayheadInfo> &cdm = kiv::vorl::ClassDescription<PlayheadInfo>::use();
  cdm.set_name("kiv.tessor.PlayheadInfo");
  cdm.push_var_desc(&PlayheadInfo::_position_cue, "_position_cue");
  cdm.push_var_desc(&PlayheadInfo::_play_state_cue, "_play_state_cue");
  cdm.push_var_desc(&PlayheadInfo::_record_trigger_cue, "_record_trigger_cue");
  cdm.push_var_desc(&PlayheadInfo::_loop_flag, "_loop_flag");
  cdm.push_var_desc(&PlayheadInfo::_loop_begin_pos, "_loop_begin_pos");
  cdm.push_var_desc(&PlayheadInfo::_loop_end_pos, "_loop_end_pos");
  kiv::vorl::ClassDescManager::declare(cdm);
}

} // namespace kiv::tessor::model
