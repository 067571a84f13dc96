#include "kiv/dsp/DelayLineReader.h"

#include "kiv/dsp/DelayLine.h"

#include <algorithm>

namespace kiv::dsp {

void DelayLineReader::set_delay_line(const DelayLine &line) {
  _delay_line_ptr = &line;
}

void DelayLineReader::set_tmp_buf(float *ptr, long len) {
  _tmp_buf_ptr = ptr;
  _tmp_buf_len = len;
}

void DelayLineReader::set_resampling_range(double rate_inf, double rate_sup) {
  _rate_inf = rate_inf;
  _rate_sup = rate_sup;
}

void DelayLineReader::set_crossfade(long nbr_spl, const float *shape_ptr) {
  _xfade_dur = std::max(nbr_spl, 1L);
  _xfade_shape_ptr = shape_ptr;
}

bool DelayLineReader::is_ready() const {
  return _delay_line_ptr != nullptr && _tmp_buf_ptr != nullptr && _tmp_buf_len > 0;
}

void DelayLineReader::set_delay_time(double t, long nbr_spl) {
  if (_trans_pos >= 0 && _xfade_flag) {
    _time_prog = t;
    _trans_prog = std::max(nbr_spl, 0L);
    return;
  }
  start_transition(t, nbr_spl);
}

void DelayLineReader::start_transition(double t, long nbr_spl) {
  _time_beg = _time_cur;
  _time_end = t;
  if (t == _time_cur) {
    _trans_pos = -1;
    return;
  }
  _trans_dur = nbr_spl;
  _trans_pos = 0;
  _xfade_flag = false;
  const int ovrspl_l2 = (_delay_line_ptr != nullptr) ? _delay_line_ptr->get_ovrspl_l2() : 0;
  const double fs = (_delay_line_ptr != nullptr) ? _delay_line_ptr->get_sample_freq() : 44100;
  const long d = nbr_spl >> ovrspl_l2;
  bool xfade = (d <= 0);
  if (!xfade) {
    const double rate = fs * (_time_beg - t) / double(d) + 1;
    xfade = (rate < _rate_inf || rate > _rate_sup);
  }
  if (xfade) {
    _xfade_flag = true;
    _trans_dur = _xfade_dur;
  }
}

void DelayLineReader::end_transition() {
  _time_cur = _time_end;
  _time_beg = _time_end;
  _trans_pos = -1;
  _xfade_flag = false;
  if (_trans_prog >= 0) {
    const long dur = _trans_prog;
    _trans_prog = -1;
    start_transition(_time_prog, dur);
  }
}

void DelayLineReader::read_data(float dst_ptr[], long nbr_spl, long pos) {
  if (nbr_spl <= 0) {
    return;
  }
  if (_delay_line_ptr == nullptr) {
    std::fill(dst_ptr, dst_ptr + nbr_spl, 0.0f);
    return;
  }
  const DelayLine &line = *_delay_line_ptr;
  while (nbr_spl > 0) {
    long work = nbr_spl;
    if (_trans_pos < 0) {
      line.read_line(dst_ptr, work, _time_cur, _time_cur, pos);
    } else if (!_xfade_flag) {
      work = std::min(work, _trans_dur - _trans_pos);
      const double t_to =
          _time_beg + (_time_end - _time_beg) * double(_trans_pos + work) / double(_trans_dur);
      line.read_line(dst_ptr, work, _time_cur, t_to, pos);
      _time_cur = t_to;
      _trans_pos += work;
    } else {
      work = std::min(work, _trans_dur - _trans_pos);
      if (_tmp_buf_ptr != nullptr && _tmp_buf_len > 0) {
        work = std::min(work, _tmp_buf_len);
        read_xfade(dst_ptr, work, pos);
      } else {
        // No scratch: jump to the new delay.
        line.read_line(dst_ptr, work, _time_end, _time_end, pos);
      }
      _trans_pos += work;
    }
    if (_trans_prog > 0) {
      _trans_prog = std::max(_trans_prog - work, 0L);
    }
    if (_trans_pos >= 0 && _trans_pos >= _trans_dur) {
      end_transition();
    }
    dst_ptr += work;
    pos += work;
    nbr_spl -= work;
  }
}

void DelayLineReader::read_xfade(float dst_ptr[], long nbr_spl, long pos) {
  const DelayLine &line = *_delay_line_ptr;
  line.read_line(_tmp_buf_ptr, nbr_spl, _time_beg, _time_beg, pos);
  line.read_line(dst_ptr, nbr_spl, _time_end, _time_end, pos);
  if (_xfade_shape_ptr != nullptr) {
    for (long i = 0; i < nbr_spl; ++i) {
      const long p = _trans_pos + i;
      const float g_new = _xfade_shape_ptr[p];
      const float g_old = _xfade_shape_ptr[_trans_dur - 1 - p];
      dst_ptr[i] = dst_ptr[i] * g_new + _tmp_buf_ptr[i] * g_old;
    }
    return;
  }
  const float step = 1.0f / float(_trans_dur);
  float g = float(_trans_pos) * step;
  for (long i = 0; i < nbr_spl; ++i) {
    dst_ptr[i] = dst_ptr[i] * g + _tmp_buf_ptr[i] * (1 - g);
    g += step;
  }
}

void DelayLineReader::clear_buffers() {
  if (_trans_prog >= 0) {
    _time_end = _time_prog;
  }
  _time_cur = _time_end;
  _time_beg = _time_end;
  _trans_pos = -1;
  _trans_prog = -1;
  _xfade_flag = false;
}

} // namespace kiv::dsp
