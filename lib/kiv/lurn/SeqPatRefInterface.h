#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"

#include <cstdint>

namespace kiv::lurn {

// One placement of a pattern on a track, with an optional time window
// (relative to the pattern's start, in beats).
class SeqPatRefInterface : public virtual DocObjectInterface {
public:
  std::int32_t get_pat_ref_id() const { return do_get_pat_ref_id(); }
  int set_timestamp(double timestamp) { return do_set_timestamp(timestamp); }
  double get_timestamp() const { return do_get_timestamp(); }
  int set_time_window(bool active_flag, double win_beg, double win_end) { return do_set_time_window(active_flag, win_beg, win_end); }
  bool is_time_window_active() const { return do_is_time_window_active(); }
  double get_time_window_start() const { return do_get_time_window_start(); }
  double get_time_window_end() const { return do_get_time_window_end(); }

protected:
  virtual std::int32_t do_get_pat_ref_id() const = 0;
  virtual int do_set_timestamp(double timestamp) = 0;
  virtual double do_get_timestamp() const = 0;
  virtual int do_set_time_window(bool active_flag, double win_beg, double win_end) = 0;
  virtual bool do_is_time_window_active() const = 0;
  virtual double do_get_time_window_start() const = 0;
  virtual double do_get_time_window_end() const = 0;
};

} // namespace kiv::lurn
