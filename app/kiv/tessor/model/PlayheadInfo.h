#pragma once

#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Bool.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Float64.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>

namespace kiv::vorl {
class Args;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// One user's transport: the playhead's position, play state and record arm
// travel as cues (never stored: a replica that joins later starts at 0,
// stopped, not armed), the loop is stored and its edits are undo steps.
// Cue elements, one per change: position an 8-byte big-endian double
// (beats), play state one byte (0 stopped, 1 playing), record trigger one
// byte (0 disarm, 1 arm, 2 cancel the take in progress). Every replica
// applies them in pre_sync (the last element of each cue wins) and moves
// current into old in post_sync. Positions written here are never negative
// (nor NaN); a loop always has its begin below its end.
class PlayheadInfo : public kiv::vorl::Object {
public:
  enum PlayState : std::uint8_t {
    PlayState_STOPPED = 0,
    PlayState_PLAYING = 1,
    NBR_PlayState_TOTAL = 2,
  };
  enum RecordState : int {
    RecordState_OFF = 0,
    RecordState_TRIGGERED = 1, // armed, not playing
    RecordState_ON = 2,        // armed and playing
    RecordState_CANCELED = 3,  // never answered by get_record_state
  };

  explicit PlayheadInfo(kiv::vorl::DocumentBase &document);
  PlayheadInfo(const PlayheadInfo &) = delete;
  PlayheadInfo &operator=(const PlayheadInfo &) = delete;
  // The creation hook: no arguments; the loop ends at 4 beats.
  void ctor(kiv::vorl::Args &args);
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Readers of the cue-carried state apply the elements fired since the
  // last synchronisation first, the replica's own included.
  double get_position() const;
  bool is_playing() const;
  bool is_stopped() const { return !is_playing(); }
  bool is_record_triggered() const;
  // Armed and playing.
  bool is_recording() const;
  RecordState get_record_state() const;
  bool was_playing() const { return _old_play_state == PlayState_PLAYING; }
  bool was_record_triggered() const { return _old_record_trigger_flag; }
  bool position_changed() const { return _position_cue.was_fired(); }
  bool play_state_changed() const;
  bool record_trigger_changed() const;
  // A take was cancelled in the change observed (until post_sync).
  bool is_record_canceled() const { return _record_cancel_flag; }
  bool is_loop_enabled() const { return _loop_flag; }
  double get_loop_begin_position() const { return _loop_begin_pos; }
  double get_loop_end_position() const { return _loop_end_pos; }
  bool loop_changed() const;

  // Inside an open transaction. Setting the position while recording stops
  // the recording (the playback goes on).
  void ext_set_position(double pos);
  void ext_toggle_trigger_record();

  // A position drag: one transaction, never an undo step.
  bool start_session_position();
  void session_set_position(double pos);
  void session_add_to_position(double delta);
  void commit_session_position();
  void revert_session_position();

  // A loop drag: one undo step, labelled by what it changed ("Set Loop",
  // "Enable Loop", "Disable Loop", else "Loop").
  bool start_session_loop();
  void session_enable_loop(bool enable_flag);
  void session_set_loop(double begin, double end);
  void commit_session_loop();
  void revert_session_loop();

  // Each its own transaction; nothing while another session is open. The
  // transport's are never undo steps, the loop's are.
  void tx_play();
  // A stop while stopped returns the playhead: to the loop begin (loop on)
  // or the user's sequencer cursor, or to 0 when it stands at or before
  // that point. A cancelled take keeps the record arm.
  void tx_stop(double pos, bool cancel_record_flag);
  void tx_toggle_trigger_record();
  // Moves to pos (no recording check), then flips the arm.
  void tx_toggle_trigger_record(double pos);
  void tx_enable_loop(bool enable_flag);
  void tx_toggle_loop() { tx_enable_loop(!is_loop_enabled()); }
  // Equal ends only disable the loop; swapped ends are put in order.
  void tx_set_loop(double begin, double end);

  kiv::vorl::Cue _position_cue;
  kiv::vorl::Cue _play_state_cue;
  kiv::vorl::Cue _record_trigger_cue;
  kiv::vorl::Bool _loop_flag;
  kiv::vorl::Float64 _loop_begin_pos;
  kiv::vorl::Float64 _loop_end_pos;

protected:
  void do_pre_sync() override { update(); }
  void do_post_sync() override;

private:
  // Current = the values of the last synchronisation with every element of
  // the change applied: the same result however often it runs, and a
  // reverted session leaves nothing behind.
  void update() const;
  void ext_do_set_position(double pos);
  void ext_do_set_play_state(PlayState state);
  void ext_do_set_record_trigger(bool flag);
  void ext_enable_loop(bool enable_flag);
  // Equal ends switch the loop off; a value that is no number changes
  // nothing.
  void ext_set_loop(double begin, double end);
  double get_return_position() const;

  mutable double _position = 0.0;
  mutable PlayState _play_state = PlayState_STOPPED;
  mutable bool _record_trigger_flag = false;
  mutable bool _record_cancel_flag = false;
  double _old_position = 0.0;
  PlayState _old_play_state = PlayState_STOPPED;
  bool _old_record_trigger_flag = false;
  kiv::vorl::TxSessionGuard _tx_session_guard;
  bool _loop_enable_flag = false;
  bool _loop_set_flag = false;
};

} // namespace kiv::tessor::model
