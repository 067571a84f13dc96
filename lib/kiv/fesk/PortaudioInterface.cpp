#include "kiv/fesk/PortaudioInterface.h"

#include "kiv/odbg/Log.h"

#include <cstdint>

namespace kiv::fesk {

using kiv::odbg::Debugger;

int PortaudioInterface::initialize() { return dump_error(do_initialize(), "initialize"); }

int PortaudioInterface::terminate() { return dump_error(do_terminate(), "terminate"); }

const PaHostErrorInfo *PortaudioInterface::get_last_host_error_info() { return do_get_last_host_error_info(); }

const char *PortaudioInterface::get_error_text(int err) { return do_get_error_text(err); }

int PortaudioInterface::get_host_api_count() { return dump_error(do_get_host_api_count(), "get_host_api_count"); }

const PaHostApiInfo *PortaudioInterface::get_host_api_info(int api_index) {
  const PaHostApiInfo *info_ptr = do_get_host_api_info(api_index);
  dump_error_null(info_ptr, "get_host_api_info", api_index);
  return info_ptr;
}

int PortaudioInterface::host_api_device_index_to_device_index(int api_index, int api_dev_index) {
  return dump_error(do_host_api_device_index_to_device_index(api_index, api_dev_index),
                    "host_api_device_index_to_device_index");
}

const PaDeviceInfo *PortaudioInterface::get_device_info(int dev_index) {
  const PaDeviceInfo *info_ptr = do_get_device_info(dev_index);
  dump_error_null(info_ptr, "get_device_info", dev_index);
  return info_ptr;
}

int PortaudioInterface::get_available_buffer_sizes_asio(int dev_index, long &min_size, long &max_size,
                                                        long &preferred_size, long &granularity) {
  return dump_error(do_get_available_buffer_sizes_asio(dev_index, min_size, max_size, preferred_size, granularity),
                    "get_available_buffer_sizes_asio");
}

int PortaudioInterface::show_asio_control_panel(int dev_index, void *wnd_hnd) {
  return dump_error(do_show_asio_control_panel(dev_index, wnd_hnd), "show_asio_control_panel");
}

int PortaudioInterface::get_asio_channel_name(int dev_index, kiv::dsp::PinDir dir, int chn_index,
                                              std::string &name) {
  return do_get_asio_channel_name(dev_index, dir, chn_index, name);
}

int PortaudioInterface::is_format_supported(const PaStreamParameters *in_param_ptr,
                                            const PaStreamParameters *out_param_ptr, double sample_freq) {
  return dump_error(do_is_format_supported(in_param_ptr, out_param_ptr, sample_freq), "is_format_supported");
}

int PortaudioInterface::open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                                    const PaStreamParameters *out_param_ptr, double sample_freq,
                                    unsigned long frames_per_buffer, PaStreamFlags flags,
                                    PaStreamCallback *callback_ptr, void *user_data_ptr) {
  return dump_error(do_open_stream(stream_ptr, in_param_ptr, out_param_ptr, sample_freq, frames_per_buffer, flags,
                                   callback_ptr, user_data_ptr),
                    "open_stream");
}

int PortaudioInterface::close_stream(PaStream *stream_ptr) {
  return dump_error(do_close_stream(stream_ptr), "close_stream");
}

int PortaudioInterface::start_stream(PaStream *stream_ptr) {
  return dump_error(do_start_stream(stream_ptr), "start_stream");
}

int PortaudioInterface::stop_stream(PaStream *stream_ptr) {
  return dump_error(do_stop_stream(stream_ptr), "stop_stream");
}

int PortaudioInterface::is_stream_active(PaStream *stream_ptr) {
  return dump_error(do_is_stream_active(stream_ptr), "is_stream_active");
}

const PaStreamInfo *PortaudioInterface::get_stream_info(PaStream *stream_ptr) {
  const PaStreamInfo *info_ptr = do_get_stream_info(stream_ptr);
  dump_error_null(info_ptr, "get_stream_info", static_cast<const void *>(stream_ptr));
  return info_ptr;
}

double PortaudioInterface::get_stream_time(PaStream *stream_ptr) { return do_get_stream_time(stream_ptr); }

void PortaudioInterface::sleep(long ms) { do_sleep(ms); }

int PortaudioInterface::dump_error(int err, const char *fnc_name_0) {
  if (err >= 0) {
    return err;
  }
  if (err == paUnanticipatedHostError) {
    const PaHostErrorInfo *host_err_ptr = get_last_host_error_info();
    const char *text_0 = "";
    int api_type = -1;
    unsigned code = 0;
    if (host_err_ptr != nullptr) {
      if (host_err_ptr->errorText != nullptr) {
        text_0 = host_err_ptr->errorText;
      }
      api_type = int(host_err_ptr->hostApiType);
      code = unsigned(uint32_t(host_err_ptr->errorCode));
    }
    KIV_LOG(Debugger::Level_ERROR, "%1%() unanticipated host error: %2% (API type: %3%, code: 0x%4Xm8rw0%)",
            fnc_name_0, text_0, api_type, code);
  } else {
    const char *text_0 = get_error_text(err);
    KIV_LOG(Debugger::Level_ERROR, "%1%() error: %2% - %3%", fnc_name_0, err, text_0 != nullptr ? text_0 : "");
  }
  return err;
}

void PortaudioInterface::dump_error_null(const void *ptr, const char *fnc_name_0, int param) {
  if (ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "%1%() error: Null pointer returned (param: #%2%).", fnc_name_0, param);
  }
}

void PortaudioInterface::dump_error_null(const void *ptr, const char *fnc_name_0, const void *param) {
  if (ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "%1%() error: Null pointer returned (param: #%2%).", fnc_name_0, param);
  }
}

} // namespace kiv::fesk
