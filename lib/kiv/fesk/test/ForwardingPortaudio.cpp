#include "ForwardingPortaudio.h"

namespace kiv::fesk::test {

int ForwardingPortaudio::do_get_host_api_count() {
  const int real = PortaudioWrapper::do_get_host_api_count();
  return _host_api_count_fn ? _host_api_count_fn(real) : real;
}

const PaHostApiInfo *ForwardingPortaudio::do_get_host_api_info(int api_index) {
  const PaHostApiInfo *real_ptr = PortaudioWrapper::do_get_host_api_info(api_index);
  return _host_api_info_fn ? _host_api_info_fn(api_index, real_ptr) : real_ptr;
}

int ForwardingPortaudio::do_host_api_device_index_to_device_index(int api_index, int api_dev_index) {
  const int real = PortaudioWrapper::do_host_api_device_index_to_device_index(api_index, api_dev_index);
  return _map_fn ? _map_fn(api_index, api_dev_index, real) : real;
}

const PaDeviceInfo *ForwardingPortaudio::do_get_device_info(int dev_index) {
  const PaDeviceInfo *real_ptr = PortaudioWrapper::do_get_device_info(dev_index);
  return _device_info_fn ? _device_info_fn(dev_index, real_ptr) : real_ptr;
}

const PaHostErrorInfo *ForwardingPortaudio::do_get_last_host_error_info() {
  const PaHostErrorInfo *real_ptr = PortaudioWrapper::do_get_last_host_error_info();
  return _host_error_fn ? _host_error_fn(real_ptr) : real_ptr;
}

int ForwardingPortaudio::do_is_format_supported(const PaStreamParameters *in_param_ptr,
                                                const PaStreamParameters *out_param_ptr, double sample_freq) {
  const int real = PortaudioWrapper::do_is_format_supported(in_param_ptr, out_param_ptr, sample_freq);
  return _format_fn ? _format_fn(real) : real;
}

int ForwardingPortaudio::do_open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                                        const PaStreamParameters *out_param_ptr, double sample_freq,
                                        unsigned long frames_per_buffer, PaStreamFlags flags,
                                        PaStreamCallback *callback_ptr, void *user_data_ptr) {
  _opened_flag = true;
  _open_sample_freq = sample_freq;
  _open_frames_per_buffer = frames_per_buffer;
  _open_flags = flags;
  _open_latency_in = (in_param_ptr != nullptr) ? in_param_ptr->suggestedLatency : -1;
  _open_latency_out = (out_param_ptr != nullptr) ? out_param_ptr->suggestedLatency : -1;
  if (_open_refusal != 0) {
    return _open_refusal;
  }
  return PortaudioWrapper::do_open_stream(stream_ptr, in_param_ptr, out_param_ptr, sample_freq, frames_per_buffer,
                                          flags, callback_ptr, user_data_ptr);
}

int ForwardingPortaudio::do_start_stream(PaStream *stream_ptr) {
  if (_start_refusal != 0) {
    return _start_refusal;
  }
  return PortaudioWrapper::do_start_stream(stream_ptr);
}

int ForwardingPortaudio::do_close_stream(PaStream *stream_ptr) {
  ++_nbr_close;
  return PortaudioWrapper::do_close_stream(stream_ptr);
}

const PaStreamInfo *ForwardingPortaudio::do_get_stream_info(PaStream *stream_ptr) {
  const PaStreamInfo *real_ptr = PortaudioWrapper::do_get_stream_info(stream_ptr);
  return _stream_info_fn ? _stream_info_fn(real_ptr) : real_ptr;
}

} // namespace kiv::fesk::test
