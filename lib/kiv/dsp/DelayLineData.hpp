#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kiv::dsp {

template <class T>
DelayLineData<T>::DelayLineData(const DelayLineData &other)
    : _buf(other._buf), _sample_freq(other._sample_freq), _max_time(other._max_time),
      _unroll_pre(other._unroll_pre), _unroll_post(other._unroll_post), _extra_len(other._extra_len),
      _buf_len(other._buf_len), _buf_mask(other._buf_mask) {
  // The pointer must follow our own vector, never the other's.
  _buf_ptr = (other._buf_ptr == nullptr) ? nullptr : _buf.data() + _unroll_pre;
}

template <class T>
DelayLineData<T> &DelayLineData<T>::operator=(const DelayLineData &other) {
  if (this != &other) {
    _buf = other._buf;
    _sample_freq = other._sample_freq;
    _max_time = other._max_time;
    _unroll_pre = other._unroll_pre;
    _unroll_post = other._unroll_post;
    _extra_len = other._extra_len;
    _buf_len = other._buf_len;
    _buf_mask = other._buf_mask;
    _buf_ptr = (other._buf_ptr == nullptr) ? nullptr : _buf.data() + _unroll_pre;
  }
  return *this;
}

template <class T>
void DelayLineData<T>::set_sample_freq(double sample_freq) {
  _sample_freq = sample_freq;
  update_buffer_size();
}

template <class T>
void DelayLineData<T>::set_max_delay_time(double max_time) {
  _max_time = max_time;
  update_buffer_size();
}

template <class T>
void DelayLineData<T>::set_extra_len(long nbr_spl) {
  _extra_len = std::max(nbr_spl, 0L);
  _buf_ptr = nullptr;
}

template <class T>
void DelayLineData<T>::set_unroll_pre(long nbr_spl) {
  _unroll_pre = std::max(nbr_spl, 0L);
  _buf_ptr = nullptr;
}

template <class T>
void DelayLineData<T>::set_unroll_post(long nbr_spl) {
  _unroll_post = std::max(nbr_spl, 0L);
  _buf_ptr = nullptr;
}

template <class T>
void DelayLineData<T>::update_buffer_size() {
  if (!(_max_time > 0 && _sample_freq > 0)) {
    return;
  }
  const long min_len = static_cast<long>(std::ceil(_max_time * _sample_freq)) + _extra_len;
  long len = 1;
  while (len < min_len) {
    len <<= 1;
  }
  const auto total = static_cast<std::size_t>(_unroll_pre + len + _unroll_post);
  if (total != _buf.size()) {
    _buf.resize(total);
  }
  _buf_len = len;
  _buf_mask = len - 1;
  _buf_ptr = _buf.data() + _unroll_pre;
}

template <class T>
void DelayLineData<T>::clear_buffers() {
  std::fill(_buf.begin(), _buf.end(), T());
}

} // namespace kiv::dsp
