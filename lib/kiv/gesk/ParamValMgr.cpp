#include "kiv/gesk/ParamValMgr.h"

namespace kiv::gesk {

void ParamValMgr::set_range(double val_min, double val_max) {
  _range_min = val_min;
  _range_max = val_max;
}

void ParamValMgr::set_val(double val) {
  _cur_val = val;
  _target_val = val;
  _step = 0;
  _rem_spl = 0;
  notify_observers();
}

void ParamValMgr::start_ramp(double val_beg, double val_end, long nbr_spl) {
  _target_val = val_end;
  if (nbr_spl > 0 && nbr_spl <= INT32_MAX) {
    _cur_val = val_beg;
    _step = (val_end - val_beg) / double(nbr_spl);
    _rem_spl = (_step != 0) ? std::int32_t(nbr_spl) : 0;
  } else {
    _cur_val = val_end;
    _step = 0;
    _rem_spl = 0;
  }
  notify_observers();
}

void ParamValMgr::skip(long nbr_spl) {
  if (nbr_spl < _rem_spl) {
    _cur_val += double(nbr_spl) * _step;
    _rem_spl -= std::int32_t(nbr_spl);
  } else {
    _cur_val = _target_val;
    _rem_spl = 0;
  }
}

void ParamValMgr::clear_buffers() {
  _cur_val = _target_val;
  _step = 0;
  _rem_spl = 0;
}

} // namespace kiv::gesk
