#pragma once

// The one door to PortAudio: the rest of the library calls PortAudio only
// through this interface (one exception: DeviceInfo reads a host API's
// description itself). The public operations log PortAudio's failures with
// the operation's name; the records and codes passed through are PortAudio's
// own, unchanged. Used from its owner's control thread; PortAudio
// synchronises stop and close with a running stream callback.

#include "kiv/dsp/PinDir.h"

#include <portaudio.h>

#include <string>

namespace kiv::fesk {

class PortaudioInterface {
public:
  virtual ~PortaudioInterface() = default;

  int initialize();
  int terminate();
  const PaHostErrorInfo *get_last_host_error_info();
  const char *get_error_text(int err);
  int get_host_api_count();
  const PaHostApiInfo *get_host_api_info(int api_index);
  int host_api_device_index_to_device_index(int api_index, int api_dev_index);
  const PaDeviceInfo *get_device_info(int dev_index);
  int get_available_buffer_sizes_asio(int dev_index, long &min_size, long &max_size, long &preferred_size,
                                      long &granularity);
  // wnd_hnd is the owner's window handle, passed through untouched.
  int show_asio_control_panel(int dev_index, void *wnd_hnd);
  // The name stays in the driver's code page; empty unless the call succeeds.
  int get_asio_channel_name(int dev_index, kiv::dsp::PinDir dir, int chn_index, std::string &name);
  // 0 when supported; either parameter may be null for an unused side.
  int is_format_supported(const PaStreamParameters *in_param_ptr, const PaStreamParameters *out_param_ptr,
                          double sample_freq);
  int open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                  const PaStreamParameters *out_param_ptr, double sample_freq, unsigned long frames_per_buffer,
                  PaStreamFlags flags, PaStreamCallback *callback_ptr, void *user_data_ptr);
  int close_stream(PaStream *stream_ptr);
  int start_stream(PaStream *stream_ptr);
  int stop_stream(PaStream *stream_ptr);
  // 1 running, 0 stopped, or an error code.
  int is_stream_active(PaStream *stream_ptr);
  const PaStreamInfo *get_stream_info(PaStream *stream_ptr);
  double get_stream_time(PaStream *stream_ptr);
  void sleep(long ms);

protected:
  virtual int do_initialize() = 0;
  virtual int do_terminate() = 0;
  virtual const PaHostErrorInfo *do_get_last_host_error_info() = 0;
  virtual const char *do_get_error_text(int err) = 0;
  virtual int do_get_host_api_count() = 0;
  virtual const PaHostApiInfo *do_get_host_api_info(int api_index) = 0;
  virtual int do_host_api_device_index_to_device_index(int api_index, int api_dev_index) = 0;
  virtual const PaDeviceInfo *do_get_device_info(int dev_index) = 0;
  virtual int do_get_available_buffer_sizes_asio(int dev_index, long &min_size, long &max_size,
                                                 long &preferred_size, long &granularity) = 0;
  virtual int do_show_asio_control_panel(int dev_index, void *wnd_hnd) = 0;
  virtual int do_get_asio_channel_name(int dev_index, kiv::dsp::PinDir dir, int chn_index, std::string &name) = 0;
  virtual int do_is_format_supported(const PaStreamParameters *in_param_ptr, const PaStreamParameters *out_param_ptr,
                                     double sample_freq) = 0;
  virtual int do_open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                             const PaStreamParameters *out_param_ptr, double sample_freq,
                             unsigned long frames_per_buffer, PaStreamFlags flags, PaStreamCallback *callback_ptr,
                             void *user_data_ptr) = 0;
  virtual int do_close_stream(PaStream *stream_ptr) = 0;
  virtual int do_start_stream(PaStream *stream_ptr) = 0;
  virtual int do_stop_stream(PaStream *stream_ptr) = 0;
  virtual int do_is_stream_active(PaStream *stream_ptr) = 0;
  virtual const PaStreamInfo *do_get_stream_info(PaStream *stream_ptr) = 0;
  virtual double do_get_stream_time(PaStream *stream_ptr) = 0;
  virtual void do_sleep(long ms) = 0;

private:
  // Logs a negative result; returns it unchanged.
  int dump_error(int err, const char *fnc_name_0);
  void dump_error_null(const void *ptr, const char *fnc_name_0, int param);
  void dump_error_null(const void *ptr, const char *fnc_name_0, const void *param);
};

} // namespace kiv::fesk
