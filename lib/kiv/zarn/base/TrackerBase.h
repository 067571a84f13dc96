#pragma once

// The life cycle of one mouse drag that edits the program's data: start on
// the press, track while the mouse moves, then commit (the button went up)
// or revert (input lost, the owner cancelled, the frame lost the mouse
// target). Derived trackers implement the steps; the owner routes its
// frame's events to the public calls. With anti-bad-move, small wobbles in
// the first second after the press are not tracked, so a click does not
// become a tiny drag. Every way out posts a cursor update. GUI thread only.

#include "kiv/zarn/Event.h"

#include <cstdint>

namespace kiv::zarn {

class Frame;

class TrackerBase {
public:
  enum State : std::int32_t {
    State_VOID = 0,           // no drag
    State_BEGIN_TRACKING = 1, // started, not moving yet
    State_TRACKING = 2,
    State_STOPPING = 3,  // committing
    State_REVERTING = 4, // cancelled by the owner
  };

  // Moves of at most this norm (|dx| + |dy|, view pixels) are wobbles ...
  static constexpr float BAD_MOVE_NORM = 3.0f;
  // ... until this long after the press (seconds).
  static constexpr double BAD_MOVE_TIME = 1.0;

  explicit TrackerBase(Frame &frame) : _frame(frame) {}
  virtual ~TrackerBase() = default;
  TrackerBase(const TrackerBase &) = delete;
  TrackerBase &operator=(const TrackerBase &) = delete;

  void enable_anti_bad_move(bool flag) { _anti_bad_move_flag = flag; }
  bool is_tracking() const { return _state == State_BEGIN_TRACKING || _state == State_TRACKING; }
  State get_state() const { return _state; }

  // A refused start leaves the event unblocked and takes no capture.
  void start(Event &event);
  void track(Event &event);
  void key_changed(Event &event);
  // The user-input-lost event reverts, anything else commits.
  void stop(Event &event);
  void stop_revert();
  // The frame lost the capture already: nothing is given back.
  void mouse_target_lost();

protected:
  virtual bool do_start(Event &event) = 0;
  virtual void do_track(Event &event) = 0;
  virtual void do_key_changed(Event & /*event*/) {}
  virtual void do_commit(Event &event) = 0;
  virtual void do_revert() = 0;

private:
  void end();

  Frame &_frame;
  State _state = State_VOID;
  bool _anti_bad_move_flag = false;
  double _start_time = 0.0;
};

} // namespace kiv::zarn
