#include "kiv/lurn/DelayLineMono.h"

#include <algorithm>

namespace kiv::lurn {

DelayLineMono::DelayLineMono() {
  _delay_data.set_sample_freq(1.0);
  _delay_data.set_extra_len(MAX_BUF_SIZE);
  _delay_data.set_unroll_pre(0);
  _delay_data.set_unroll_post(0);
  _delay_data.set_max_delay_time(0);
}

void DelayLineMono::set_delay_time(long delay) {
  _delay_time = delay;
  if (delay > 0) {
    _delay_data.set_max_delay_time(static_cast<double>(delay));
    _write_pos &= _delay_data.get_mask();
  }
}

void DelayLineMono::advance(long nbr_spl) { _write_pos = (_write_pos + nbr_spl) & _delay_data.get_mask(); }

void DelayLineMono::clear_buffers() {
  if (_delay_time > 0) {
    _delay_data.clear_buffers();
  }
  _write_pos = 0;
}

long DelayLineMono::get_max_work_len() const {
  const long len = _delay_data.get_len();
  return std::min(len - _write_pos, len - get_read_pos());
}

} // namespace kiv::lurn
