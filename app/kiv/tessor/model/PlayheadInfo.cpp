#include "kiv/tessor/model/PlayheadInfo.h"

#include "kiv/vorl/object/Args.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"

namespace kiv::tessor::model {

PlayheadInfo::PlayheadInfo(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _position_cue(document), _play_state_cue(document), _record_trigger_cue(document),
      _loop_flag(document), _loop_begin_pos(document), _loop_end_pos(document) {
  require_sync_operations();
}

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

void PlayheadInfo::update() const {
  const auto last_byte = [](const kiv::vorl::Cue &cue, auto &&take) {
    for (std::uint32_t i = 0; i < cue.get_elem_cnt(); ++i) {
      const std::uint8_t *data_ptr = nullptr;
      std::uint32_t size = 0;
      std::int32_t direction = 0;
      cue.get_elem(data_ptr, size, direction, i);
      if (data_ptr != nullptr && size >= 1) {
        take(data_ptr[0]);
      }
    }
  };
  last_byte(_play_state_cue, [this](std::uint8_t b) { _playing_flag = b == 1; });
  last_byte(_record_trigger_cue, [this](std::uint8_t b) {
    // 2 cancels a recording; it leaves the arming as it is.
    if (b < 2) {
      _record_trigger_flag = b != 0;
    }
  });
}

bool PlayheadInfo::is_playing() const {
  update();
  return _playing_flag;
}

bool PlayheadInfo::is_record_triggered() const {
  update();
  return _record_trigger_flag;
}

bool PlayheadInfo::is_recording() const { return is_playing() && is_record_triggered(); }

} // namespace kiv::tessor::model
