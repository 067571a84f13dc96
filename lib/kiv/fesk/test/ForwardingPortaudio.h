#pragma once

// The real PortAudio wrapper with, at most, one answer altered: what a
// healthy JACK server never shows (a refused open or start, a negative
// host-API count, a missing host API, a device with 300 channels, given
// stream latencies, ...). Every other call goes to PortAudio unchanged. It
// also remembers the arguments of the last stream opening.

#include "kiv/fesk/PortaudioWrapper.h"

#include <functional>

namespace kiv::fesk::test {

class ForwardingPortaudio : public PortaudioWrapper {
public:
  // Each hook receives the real answer (and the call's index) and returns
  // the answer to give.
  std::function<int(int real)> _host_api_count_fn;
  std::function<const PaHostApiInfo *(int api_index, const PaHostApiInfo *real_ptr)> _host_api_info_fn;
  std::function<int(int api_index, int api_dev_index, int real)> _map_fn;
  std::function<const PaDeviceInfo *(int dev_index, const PaDeviceInfo *real_ptr)> _device_info_fn;
  std::function<const PaHostErrorInfo *(const PaHostErrorInfo *real_ptr)> _host_error_fn;
  std::function<int(int real)> _format_fn;
  std::function<const PaStreamInfo *(const PaStreamInfo *real_ptr)> _stream_info_fn;
  // Refusals: when set, the real call is not made and this code is answered.
  int _open_refusal = 0;
  int _start_refusal = 0;

  // Arguments of the last open_stream.
  bool _opened_flag = false;
  double _open_sample_freq = 0;
  unsigned long _open_frames_per_buffer = 0;
  PaStreamFlags _open_flags = 0;
  double _open_latency_in = -1;
  double _open_latency_out = -1;
  int _nbr_close = 0;

protected:
  int do_get_host_api_count() override;
  const PaHostApiInfo *do_get_host_api_info(int api_index) override;
  int do_host_api_device_index_to_device_index(int api_index, int api_dev_index) override;
  const PaDeviceInfo *do_get_device_info(int dev_index) override;
  const PaHostErrorInfo *do_get_last_host_error_info() override;
  int do_is_format_supported(const PaStreamParameters *in_param_ptr, const PaStreamParameters *out_param_ptr,
                             double sample_freq) override;
  int do_open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                     const PaStreamParameters *out_param_ptr, double sample_freq, unsigned long frames_per_buffer,
                     PaStreamFlags flags, PaStreamCallback *callback_ptr, void *user_data_ptr) override;
  int do_start_stream(PaStream *stream_ptr) override;
  int do_close_stream(PaStream *stream_ptr) override;
  const PaStreamInfo *do_get_stream_info(PaStream *stream_ptr) override;
};

} // namespace kiv::fesk::test
