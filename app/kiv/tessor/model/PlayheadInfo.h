#pragma once

#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's playhead: position, play and record cues, and the loop in
// beats.
class PlayheadInfo : public kiv::vorl::Object {
public:
  explicit PlayheadInfo(kiv::vorl::DocumentBase &document);
  PlayheadInfo(const PlayheadInfo &) = delete;
  PlayheadInfo &operator=(const PlayheadInfo &) = delete;
  // The creation hook: no arguments; the loop ends at 4 beats.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Readers apply the cues fired since the last synchronisation first.
  bool is_playing() const;
  bool is_record_triggered() const;
  // Armed and playing.
  bool is_recording() const;

  kiv::vorl::Cue _position_cue;
  kiv::vorl::Cue _play_state_cue;
  kiv::vorl::Cue _record_trigger_cue;
  kiv::vorl::Bool _loop_flag;
  kiv::vorl::Float64 _loop_begin_pos;
  kiv::vorl::Float64 _loop_end_pos;

protected:
  void do_pre_sync() override { update(); }

private:
  // The last element of each cue wins.
  void update() const;

  mutable bool _playing_flag = false;
  mutable bool _record_trigger_flag = false;
};

} // namespace kiv::tessor::model
