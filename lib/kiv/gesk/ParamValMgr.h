#pragma once

#include "kiv/util/ObservableInterface.h"
#include "kiv/util/ObservableSingleMixin.h"

#include <cstdint>
#include <limits>

namespace kiv::gesk {

// The current public value of one parameter, with an optional linear ramp
// and at most one observer. Written by the processor's parameter handling
// and read by its processing on the same thread: no lock, no allocation.
class ParamValMgr : public virtual kiv::util::ObservableInterface, public virtual kiv::util::ObservableSingleMixin {
public:
  ParamValMgr() = default;
  ParamValMgr(const ParamValMgr &) = delete;
  ParamValMgr &operator=(const ParamValMgr &) = delete;

  // An owner's tag, for telling notifications apart.
  void set_id(long quick_id) { _quick_id = std::int32_t(quick_id); }
  long get_id() const { return _quick_id; }
  void set_range(double val_min, double val_max);
  bool check_val(double val) const { return val >= _range_min && val <= _range_max; }

  // Jumps to val, ends any ramp; notifies.
  void set_val(double val);
  // A ramp from val_beg to val_end over nbr_spl samples (0 or less: jump to
  // val_end); notifies.
  void start_ramp(double val_beg, double val_end, long nbr_spl);
  // Moves the ramp on by nbr_spl samples. No notification.
  void skip(long nbr_spl);
  double get_val() const { return _cur_val; }
  double get_target_val() const { return _target_val; }
  // No ramp samples left.
  bool is_constant() const { return _rem_spl == 0; }
  // Ends any ramp at its target. No notification.
  void clear_buffers();

private:
  double _cur_val = 0;
  double _target_val = 0;
  double _step = 0;
  double _range_min = std::numeric_limits<double>::lowest();
  double _range_max = std::numeric_limits<double>::max();
  std::int32_t _rem_spl = 0;
  std::int32_t _quick_id = -1;
};

} // namespace kiv::gesk
