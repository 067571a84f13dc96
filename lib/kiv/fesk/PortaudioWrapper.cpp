#include "kiv/fesk/PortaudioWrapper.h"

#include "portaudio_asio/PaAsio.h"

namespace kiv::fesk {

namespace {

template <class F>
int guard_int(F &&fnc) {
  try {
    return fnc();
  } catch (...) {
    return paInternalError;
  }
}

template <class T, class F>
const T *guard_ptr(F &&fnc) {
  try {
    return fnc();
  } catch (...) {
    return nullptr;
  }
}

} // namespace

int PortaudioWrapper::do_initialize() {
  return guard_int([] { return int(Pa_Initialize()); });
}

int PortaudioWrapper::do_terminate() {
  return guard_int([] { return int(Pa_Terminate()); });
}

const PaHostErrorInfo *PortaudioWrapper::do_get_last_host_error_info() {
  return guard_ptr<PaHostErrorInfo>([] { return Pa_GetLastHostErrorInfo(); });
}

const char *PortaudioWrapper::do_get_error_text(int err) {
  try {
    return Pa_GetErrorText(PaError(err));
  } catch (...) {
    return nullptr;
  }
}

int PortaudioWrapper::do_get_host_api_count() {
  return guard_int([] { return int(Pa_GetHostApiCount()); });
}

const PaHostApiInfo *PortaudioWrapper::do_get_host_api_info(int api_index) {
  return guard_ptr<PaHostApiInfo>([api_index] { return Pa_GetHostApiInfo(PaHostApiIndex(api_index)); });
}

int PortaudioWrapper::do_host_api_device_index_to_device_index(int api_index, int api_dev_index) {
  return guard_int([api_index, api_dev_index] {
    return int(Pa_HostApiDeviceIndexToDeviceIndex(PaHostApiIndex(api_index), api_dev_index));
  });
}

const PaDeviceInfo *PortaudioWrapper::do_get_device_info(int dev_index) {
  return guard_ptr<PaDeviceInfo>([dev_index] { return Pa_GetDeviceInfo(PaDeviceIndex(dev_index)); });
}

int PortaudioWrapper::do_get_available_buffer_sizes_asio(int dev_index, long &min_size, long &max_size,
                                                         long &preferred_size, long &granularity) {
  return guard_int([&] {
    return int(PaAsio_GetAvailableBufferSizes(PaDeviceIndex(dev_index), &min_size, &max_size, &preferred_size,
                                              &granularity));
  });
}

int PortaudioWrapper::do_show_asio_control_panel(int dev_index, void *wnd_hnd) {
  return guard_int([&] { return int(PaAsio_ShowControlPanel(PaDeviceIndex(dev_index), wnd_hnd)); });
}

int PortaudioWrapper::do_get_asio_channel_name(int dev_index, kiv::dsp::PinDir dir, int chn_index,
                                               std::string &name) {
  name.clear();
  return guard_int([&] {
    const char *name_0 = nullptr;
    const PaError err = (dir == kiv::dsp::PinDir_IN)
                            ? PaAsio_GetInputChannelName(PaDeviceIndex(dev_index), chn_index, &name_0)
                            : PaAsio_GetOutputChannelName(PaDeviceIndex(dev_index), chn_index, &name_0);
    if (err == paNoError && name_0 != nullptr) {
      name = name_0;
    }
    return int(err);
  });
}

int PortaudioWrapper::do_is_format_supported(const PaStreamParameters *in_param_ptr,
                                             const PaStreamParameters *out_param_ptr, double sample_freq) {
  return guard_int([&] { return int(Pa_IsFormatSupported(in_param_ptr, out_param_ptr, sample_freq)); });
}

int PortaudioWrapper::do_open_stream(PaStream *&stream_ptr, const PaStreamParameters *in_param_ptr,
                                     const PaStreamParameters *out_param_ptr, double sample_freq,
                                     unsigned long frames_per_buffer, PaStreamFlags flags,
                                     PaStreamCallback *callback_ptr, void *user_data_ptr) {
  return guard_int([&] {
    return int(Pa_OpenStream(&stream_ptr, in_param_ptr, out_param_ptr, sample_freq, frames_per_buffer, flags,
                             callback_ptr, user_data_ptr));
  });
}

int PortaudioWrapper::do_close_stream(PaStream *stream_ptr) {
  return guard_int([stream_ptr] { return int(Pa_CloseStream(stream_ptr)); });
}

int PortaudioWrapper::do_start_stream(PaStream *stream_ptr) {
  return guard_int([stream_ptr] { return int(Pa_StartStream(stream_ptr)); });
}

int PortaudioWrapper::do_stop_stream(PaStream *stream_ptr) {
  return guard_int([stream_ptr] { return int(Pa_StopStream(stream_ptr)); });
}

int PortaudioWrapper::do_is_stream_active(PaStream *stream_ptr) { return int(Pa_IsStreamActive(stream_ptr)); }

const PaStreamInfo *PortaudioWrapper::do_get_stream_info(PaStream *stream_ptr) {
  return Pa_GetStreamInfo(stream_ptr);
}

double PortaudioWrapper::do_get_stream_time(PaStream *stream_ptr) { return double(Pa_GetStreamTime(stream_ptr)); }

void PortaudioWrapper::do_sleep(long ms) { Pa_Sleep(ms); }

} // namespace kiv::fesk
