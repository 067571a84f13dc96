#pragma once

namespace nudd {

// Something whose times are counted in beats: told to recompute them after
// a tempo change.
class TempoParamBase {
public:
  virtual ~TempoParamBase() = default;
  virtual void update_time() = 0;
};

// A group of parameters around one LFO whose phase can be set.
class LfoParamBase {
public:
  virtual ~LfoParamBase() = default;
  virtual void set_phase(float phase) = 0;
  virtual float get_cur_phase() const = 0;
};

} // namespace nudd
