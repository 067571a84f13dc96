#pragma once

#include "kiv/fesk/PortaudioInterface.h"

namespace kiv::fesk {

// Each operation is one PortAudio call. The guarded ones catch whatever is
// thrown during the call and answer paInternalError or null; a fault inside
// a driver (a signal) is not caught on this platform.
class PortaudioWrapper : public PortaudioInterface {
protected:
  int do_initialize() override;
  int do_terminate() override;
  const PaHostErrorInfo *do_get_last_host_error_info() override;
  const char *do_get_error_text(int err) override;
  int do_get_host_api_count() override;
  const PaHostApiInfo *do_get_host_api_info(int api_index) override;
  int do_host_api_device_index_to_device_index(int api_index, int api_dev_index) override;
  const PaDeviceInfo *do_get_device_info(int dev_index) override;
  int do_get_available_buffer_sizes_asio(int dev_index, long &min_size, long &max_size, long &preferred_size,
                                         long &granularity) override;
  int do_show_asio_control_panel(int dev_index, void *wnd_hnd) override;
  int do_get_asio_channel_name(int dev_index, kiv::dsp::PinDir dir, int chn_index, std::string &name) override;
  int do_is_format_supported(const PaStreamParameters *in_param_ptr, const PaStreamParameters *out_param_ptr,
                             double sample_freq) override;
  int do_open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                     const PaStreamParameters *out_param_ptr, double sample_freq, unsigned long frames_per_buffer,
                     PaStreamFlags flags, PaStreamCallback *callback_ptr, void *user_data_ptr) override;
  int do_close_stream(PaStream *stream_ptr) override;
  int do_start_stream(PaStream *stream_ptr) override;
  int do_stop_stream(PaStream *stream_ptr) override;
  int do_is_stream_active(PaStream *stream_ptr) override;
  const PaStreamInfo *do_get_stream_info(PaStream *stream_ptr) override;
  double do_get_stream_time(PaStream *stream_ptr) override;
  void do_sleep(long ms) override;
};

} // namespace kiv::fesk
