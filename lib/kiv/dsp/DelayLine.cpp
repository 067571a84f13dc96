#include "kiv/dsp/DelayLine.h"

#include "kiv/dsp/resmp/InterpolatorInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv::dsp {

DelayLine::DelayLine() {
  _line_data.set_sample_freq(_sample_freq);
}

void DelayLine::set_interpolator(resmp::InterpolatorInterface &interp) {
  _interp_ptr = &interp;
  interp.set_ovrspl_l2(_ovrspl_l2);
  interp.start(1);
  _imp_len = interp.get_impulse_len();
  _group_dly = interp.get_group_delay();
  _line_data.set_unroll_pre(0);
  _line_data.set_unroll_post(_imp_len);
  _line_data.set_extra_len(_imp_len);
  update_buffer();
}

void DelayLine::set_sample_freq(double fs, int ovrspl_l2) {
  _sample_freq = fs;
  _ovrspl_l2 = ovrspl_l2;
  if (_interp_ptr != nullptr) {
    _interp_ptr->set_ovrspl_l2(ovrspl_l2);
  }
  _line_data.set_sample_freq(fs * double(1L << ovrspl_l2));
  update_buffer();
}

void DelayLine::set_max_delay_time(double t) {
  _max_dly_time = t;
  _line_data.set_max_delay_time(t);
  update_buffer();
}

bool DelayLine::is_ready() const {
  return _sample_freq > 0 && _max_dly_time != 0 && _max_dly_time > _min_dly_time && _interp_ptr != nullptr;
}

long DelayLine::estimate_max_one_shot_proc_w_feedback(double min_dly) const {
  return long(std::floor(min_dly * _sample_freq)) - _imp_len;
}

void DelayLine::update_buffer() {
  _line_data.update_buffer_size();
  _min_dly_time = double(_imp_len) / _sample_freq;
  _write_pos = 0;
  _line_data.clear_buffers();
}

void DelayLine::push_data(const float src_ptr[], long nbr_spl) {
  float *buf = _line_data.get_buffer();
  if (buf == nullptr || nbr_spl <= 0) {
    return;
  }
  const long len = _line_data.get_len();
  while (nbr_spl > 0) {
    const long work = std::min(nbr_spl, len - _write_pos);
    std::memcpy(buf + _write_pos, src_ptr, size_t(work) * sizeof(float));
    src_ptr += work;
    nbr_spl -= work;
    _write_pos = (_write_pos + work) & _line_data.get_mask();
  }
  // The head mirrored after the end lets the taps run over the wrap.
  std::memcpy(buf + len, buf, size_t(_imp_len) * sizeof(float));
}

void DelayLine::read_line(float dst_ptr[], long nbr_spl, double dly_beg, double dly_end, long pos) const {
  const float *buf = _line_data.get_buffer();
  if (nbr_spl <= 0) {
    return;
  }
  if (buf == nullptr || _interp_ptr == nullptr) {
    std::fill(dst_ptr, dst_ptr + nbr_spl, 0.0f);
    return;
  }
  const double ovr = double(1L << _ovrspl_l2);
  const double fs_line = _sample_freq * ovr;
  const double rate = (1 + (dly_beg - dly_end) * _sample_freq / double(nbr_spl)) * ovr;
  // The taps' position whose output stands for the wanted sample.
  const double wanted = double(_write_pos) + double(pos) * ovr - dly_beg * fs_line;
  math::FixedPoint read_pos(wanted - double(_imp_len - 1));
  read_pos.add(_group_dly);
  const int32_t mask = int32_t(_line_data.get_mask());
  read_pos.bound_and(mask);
  const math::FixedPoint rate_fix(rate);
  const long src_end = _line_data.get_len() + _imp_len;
  long done = 0;
  while (done < nbr_spl) {
    const long work =
        _interp_ptr->process_block(dst_ptr + done, nbr_spl - done, buf, 0, src_end, read_pos, rate_fix);
    done += work;
    read_pos.bound_and(mask);
    if (work <= 0) {
      // A position outside the ring despite the mask: never loop for ever.
      std::fill(dst_ptr + done, dst_ptr + nbr_spl, 0.0f);
      break;
    }
  }
}

void DelayLine::clear_buffers() {
  _write_pos = 0;
  _line_data.clear_buffers();
}

} // namespace kiv::dsp
