#pragma once

#include "sperl/Coord2D.h"

#include <cstdint>
#include <vector>

namespace sperl {

class ControlInterface;

// The mouse gesture of a pot: a drag moves a target that the value glides
// to with a one-pole smoothing (corner frequency: the notch hardness, in
// Hz), snapping to notches; an attraction runs the value at a speed. Both
// capture the mouse and run a 0.03 s timer through the owner. Time in
// seconds from sys::get_time_stamp. GUI thread only.
class PotBehaviour {
public:
  enum Mode {
    Mode_IDLE = 0,
    Mode_DRAGGING,
    Mode_ATTRACTING
  };

  explicit PotBehaviour(ControlInterface &owner) : _owner(owner) {}
  virtual ~PotBehaviour() = default;
  PotBehaviour(const PotBehaviour &) = delete;
  PotBehaviour &operator=(const PotBehaviour &) = delete;

  void set_notch_hardness(double hardness) { _notch_hardness = hardness; }
  // Not owned: the list must outlive the behaviour. Notches in [0, 1].
  void set_notch_list(std::vector<double> &notch_list) { _notch_list_ptr = &notch_list; }
  void remove_notch_list() { _notch_list_ptr = nullptr; }
  Mode get_mode() const { return _mode; }
  bool is_moving() const { return _moving_flag; }
  std::int32_t get_timer_id() const { return _timer_id; }
  // The target clamped to [0, 1].
  double get_final_val() const;
  double get_target_val() const { return _target; }
  double get_raw_target_val() const { return _raw_target; }

  // 0, or the answer of the refused capture or timer (then nothing runs).
  int start_dragging(double val);
  int start_attracting(double val);
  // Limits the value to the side of target where val lies.
  int start_attracting_with_target_val(double val, double target);

  // Displacement (x, y) since the last motion, y up; pix_range pixels cover
  // the whole range, the secondary axis scaled by xy_rate.
  void drag_record_mouse_move(int x, int y, int pix_range, double xy_rate);
  void drag_set_target_val(double val);
  void drag_move_target_val(double delta);
  // Another notch wins only when more than three times closer than the
  // current target.
  double find_nearest_notch(double val, double current_target) const;

  // One step of val at time; true when val changed.
  bool drag(double &val, double time);
  bool attract(double &val, double time, double speed_target);
  void attract_set_uniform_mvt() { _uniform_flag = true; }
  bool is_attract_mvt_uniform() const { return _uniform_flag && _mode == Mode_ATTRACTING; }

  // Owner-local point where the pointer is put when the capture ends.
  void set_mouse_release_pos(const Coord2D &pos);
  void stop_mouse_capture();
  void mouse_capture_lost() { _capture_flag = false; }
  // Timer cleared, capture ended, idle.
  void stop();

private:
  static constexpr double TIMER_PERIOD = 0.03;
  static constexpr int NOTCH_TRAVEL = 16;

  int start(Mode mode, int tracking_type);
  void set_target(double raw);

  ControlInterface &_owner;
  Mode _mode = Mode_IDLE;
  double _prev_dist = 0;
  double _raw_target = 0;
  double _target = 0;
  double _notch_hardness = 3.0;
  int _axis_state = 0;
  float _smooth_dx = 0;
  float _smooth_dy = 0;
  int _vert_travel = 0;
  bool _first_motion_flag = false;
  int _last_x = 0;
  int _last_y = 0;
  // The mouse-compatibility setting read when the gesture began.
  int _compat_mode = 0;
  double _speed = 0;
  bool _uniform_flag = false;
  double _last_time = 0;
  std::vector<double> *_notch_list_ptr = nullptr;
  Coord2D _release_pos;
  bool _release_pos_flag = false;
  std::int32_t _timer_id = -1;
  bool _capture_flag = false;
  bool _moving_flag = false;
  bool _limit_flag = false;
  double _min = 0;
  double _max = 1;
};

} // namespace sperl
