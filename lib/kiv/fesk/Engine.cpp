#include "kiv/fesk/Engine.h"

#include "kiv/fesk/EngineCallbackInterface.h"
#include "kiv/fesk/Err.h"
#include "kiv/fesk/PortaudioInterface.h"
#include "kiv/odbg/Log.h"

#include <cmath>
#include <exception>

namespace kiv::fesk {

using kiv::dsp::PinDir;
using kiv::odbg::Debugger;

Engine::~Engine() {
  if (get_state() == EngineState_ACTIVATED) {
    KIV_LOG(Debugger::Level_INFO, "dtor(): Transition from Activated state.");
    deactivate();
  }
  if (get_state() == EngineState_INITIALISED) {
    KIV_LOG(Debugger::Level_INFO, "dtor(): Transition from Initialized state.");
    restore();
  }
}

void Engine::set_engine(const EngineDesc &desc, PortaudioInterface &pa) {
  _desc = desc;
  _portaudio_ptr = &pa;
  _portaudio_state = PortaudioState_INITIALISED;
}

bool Engine::is_engine_set() const { return !_desc._name.empty() && _desc._api_pa_index >= 0; }

int Engine::register_audio_callback(EngineCallbackInterface &cb) {
  _cb_ptr = &cb;
  return 0;
}

int Engine::open_ctrl_panel(PinDir dir, int dev_index, void *wnd_hnd) {
  if (_portaudio_ptr == nullptr || (dir != kiv::dsp::PinDir_IN && dir != kiv::dsp::PinDir_OUT)) {
    KIV_LOG(Debugger::Level_ERROR, "Engine::open_ctrl_panel(): No engine selected or invalid direction (%1%).",
            int(dir));
    return Err_CANNOT_OPEN_CTRL_PANEL;
  }
  const std::vector<int> &dev_list = _dev_list_arr[dir];
  if (dev_index < 0 || dev_index >= int(dev_list.size())) {
    KIV_LOG(Debugger::Level_ERROR, "Engine::open_ctrl_panel(): Invalid device index (%1%, max : %2%).", dev_index,
            int(dev_list.size()) - 1);
    return Err_INVALID_DEVICE_INDEX;
  }
  if (_portaudio_ptr->show_asio_control_panel(dev_list[std::size_t(dev_index)], wnd_hnd) != 0) {
    return Err_CANNOT_OPEN_CTRL_PANEL;
  }
  return 0;
}

int Engine::do_init() {
  int ret_val = 0;
  if (!is_engine_set() || _portaudio_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "do_init(): No Portaudio engine specified yet.");
    ret_val = Err_NO_SPECIFIED_ENGINE;
  } else {
    ret_val = scan_dev_list();
  }
  _attrib_valid_flag = false;
  return ret_val;
}

int Engine::scan_dev_list() {
  const PaHostApiInfo *api_ptr = _portaudio_ptr->get_host_api_info(_desc._api_pa_index);
  if (api_ptr == nullptr) {
    return Err_CANNOT_GET_HOST_API_INFO;
  }
  const int nbr_dev = api_ptr->deviceCount;
  int ret_val = 0;
  for (int api_dev_index = 0; api_dev_index < nbr_dev && ret_val == 0; ++api_dev_index) {
    try {
      const int dev_index = _portaudio_ptr->host_api_device_index_to_device_index(_desc._api_pa_index, api_dev_index);
      if (dev_index < 0) {
        KIV_LOG(Debugger::Level_ERROR, "scan_dev_list(): Cannot map Portaudio device index %1%.", api_dev_index);
        ret_val = Err_CANNOT_MAP_DEVICE_INDEX;
      } else {
        const PaDeviceInfo *dev_ptr = _portaudio_ptr->get_device_info(dev_index);
        // Discovery skips such a device too, so the positions still match.
        if (dev_ptr == nullptr) {
          KIV_LOG(Debugger::Level_ERROR, "Engine::scan_dev_list(): No information on device %1%, skipped.",
                  api_dev_index);
          continue;
        }
        if (dev_ptr->maxInputChannels > 0) {
          _dev_list_arr[kiv::dsp::PinDir_IN].push_back(dev_index);
        }
        if (dev_ptr->maxOutputChannels > 0) {
          _dev_list_arr[kiv::dsp::PinDir_OUT].push_back(dev_index);
        }
      }
    } catch (...) {
      KIV_LOG(Debugger::Level_ERROR, "scan_dev_list (): exception.");
      return Err_EXCEPTION;
    }
  }
  return ret_val;
}

int Engine::do_restore() {
  _portaudio_ptr = nullptr;
  _portaudio_state = PortaudioState_DEAD;
  _dev_list_arr[kiv::dsp::PinDir_IN].clear();
  _dev_list_arr[kiv::dsp::PinDir_OUT].clear();
  return 0;
}

int Engine::do_set_device_attributes(const DeviceAttributes &attrib) {
  int err = 0;
  if (_dev_list_arr[kiv::dsp::PinDir_IN].empty() && _dev_list_arr[kiv::dsp::PinDir_OUT].empty()) {
    KIV_LOG(Debugger::Level_WARNING, "do_set_device_attributes(): no device available for this engine.");
    err = Err_NO_AVAILABLE_DEVICE;
  }
  for (int dir_int = 0; dir_int < kiv::dsp::PinDir_NBR_ELT && err == 0; ++dir_int) {
    const auto dir = static_cast<PinDir>(dir_int);
    const int dev_index = attrib.use_side_attrib(dir).get_dev_index();
    const int list_size = int(_dev_list_arr[dir].size());
    if (dev_index >= list_size) {
      KIV_LOG(Debugger::Level_ERROR, "do_set_device_attributes(): Invalid input device index (%1%, max : %2%).",
              dev_index, list_size - 1);
      err = Err_INVALID_DEVICE_INDEX;
    }
  }
  if (err == 0 && attrib.use_side_attrib(kiv::dsp::PinDir_IN).get_dev_index() < 0 &&
      attrib.use_side_attrib(kiv::dsp::PinDir_OUT).get_dev_index() < 0) {
    KIV_LOG(Debugger::Level_ERROR, "do_set_device_attributes(): no selected device.");
    err = Err_NO_SELECTED_DEVICE;
  }
  if (err == 0) {
    ParamArr param_arr;
    ParamPtrArr param_ptr_arr;
    cook_pa_dev_param(param_arr, param_ptr_arr, attrib);
    const double sample_freq = attrib.get_sample_freq();
    if (_portaudio_ptr == nullptr ||
        _portaudio_ptr->is_format_supported(param_ptr_arr[kiv::dsp::PinDir_IN], param_ptr_arr[kiv::dsp::PinDir_OUT],
                                            sample_freq) != paFormatIsSupported) {
      // A side without a device shows 0 channels and device -1.
      int nbr_chn_arr[kiv::dsp::PinDir_NBR_ELT] = {0, 0};
      int pa_dev_arr[kiv::dsp::PinDir_NBR_ELT] = {paNoDevice, paNoDevice};
      for (int dir_int = 0; dir_int < kiv::dsp::PinDir_NBR_ELT; ++dir_int) {
        if (param_ptr_arr[dir_int] != nullptr) {
          nbr_chn_arr[dir_int] = param_ptr_arr[dir_int]->channelCount;
          pa_dev_arr[dir_int] = param_ptr_arr[dir_int]->device;
        }
      }
      KIV_LOG(Debugger::Level_ERROR,
              "do_set_device_attributes(): format nbr_in=%1% nbr_out=%2% sample_freq=%3% not supported.",
              nbr_chn_arr[kiv::dsp::PinDir_IN], nbr_chn_arr[kiv::dsp::PinDir_OUT],
              std::isfinite(sample_freq) ? sample_freq : 0.0);
      KIV_LOG(Debugger::Level_ERROR, "do_set_device_attributes(): selected devices: input=%1%, output=%2%.",
              pa_dev_arr[kiv::dsp::PinDir_IN], pa_dev_arr[kiv::dsp::PinDir_OUT]);
      err = Err_FORMAT_NOT_SUPPORTED;
    } else {
      _attrib = attrib;
    }
  }
  _attrib_valid_flag = (err == 0);
  return err;
}

void Engine::cook_pa_dev_param(ParamArr &param_arr, ParamPtrArr &param_ptr_arr,
                               const DeviceAttributes &attrib) const {
  for (int dir_int = 0; dir_int < kiv::dsp::PinDir_NBR_ELT; ++dir_int) {
    const auto dir = static_cast<PinDir>(dir_int);
    const DeviceSideAttributes &side = attrib.use_side_attrib(dir);
    const int dev_index = side.get_dev_index();
    if (dev_index < 0 || dev_index >= int(_dev_list_arr[dir].size())) {
      param_ptr_arr[dir] = nullptr;
      continue;
    }
    PaStreamParameters &param = param_arr[dir];
    param.device = _dev_list_arr[dir][std::size_t(dev_index)];
    param.channelCount = side.get_nbr_chn();
    param.sampleFormat = paFloat32;
    param.suggestedLatency = double(attrib.get_latency()) / attrib.get_sample_freq();
    param.hostApiSpecificStreamInfo = nullptr;
    param_ptr_arr[dir] = &param;
  }
}

int Engine::do_activate(double &sample_freq, double &latency_in, double &latency_out) {
  int err = 0;
  if (!_attrib_valid_flag || _cb_ptr == nullptr || _portaudio_ptr == nullptr) {
    KIV_LOG(Debugger::Level_ERROR, "do_activate(): No callback registered or attribute set.");
    return Err_NO_CALLBACK_OR_ATTRIB;
  }
  ParamArr param_arr;
  ParamPtrArr param_ptr_arr;
  cook_pa_dev_param(param_arr, param_ptr_arr, _attrib);
  sample_freq = _attrib.get_sample_freq();
  const unsigned long frames_per_buffer = _attrib.get_latency() > 0 ? (unsigned long)(_attrib.get_latency()) : 0;
  if (_portaudio_ptr->open_stream(_pa_stream_ptr, param_ptr_arr[kiv::dsp::PinDir_IN],
                                  param_ptr_arr[kiv::dsp::PinDir_OUT], sample_freq, frames_per_buffer, paDitherOff,
                                  &Engine::portaudio_callback, _cb_ptr) != paNoError) {
    KIV_LOG(Debugger::Level_ERROR, "do_activate(): failed to open Portaudio stream.");
    err = Err_CANNOT_OPEN_PA_STREAM;
    _pa_stream_ptr = nullptr;
  } else {
    _portaudio_state = PortaudioState_OPEN;
    if (_portaudio_ptr->start_stream(_pa_stream_ptr) != paNoError) {
      KIV_LOG(Debugger::Level_ERROR, "do_activate(): failed to start Portaudio stream.");
      err = Err_CANNOT_START_PA_STREAM;
    } else {
      _portaudio_state = PortaudioState_STARTED;
      const PaStreamInfo *info_ptr = _portaudio_ptr->get_stream_info(_pa_stream_ptr);
      if (info_ptr != nullptr) {
        sample_freq = info_ptr->sampleRate;
        latency_in = info_ptr->inputLatency;
        latency_out = info_ptr->outputLatency;
        return 0;
      }
      err = Err_CANNOT_RETRIEVE_STREAM_INFO;
    }
  }
  clean_up_pa_activated();
  return err;
}

int Engine::do_deactivate() { return clean_up_pa_activated(); }

int Engine::clean_up_pa_activated() {
  int ret_val = 0;
  if (_portaudio_state == PortaudioState_STARTED) {
    if (_portaudio_ptr->stop_stream(_pa_stream_ptr) != paNoError) {
      KIV_LOG(Debugger::Level_ERROR, "clean_up_pa_activated (): Cannot stop Portaudio stream correctly.");
      ret_val = Err_CANNOT_STOP_PA_STREAM;
    }
    _portaudio_state = PortaudioState_OPEN;
  }
  if (_portaudio_state >= PortaudioState_OPEN) {
    if (_portaudio_ptr->close_stream(_pa_stream_ptr) != paNoError) {
      KIV_LOG(Debugger::Level_ERROR, "clean_up_pa_activated (): Cannot close Portaudio stream correctly.");
      ret_val = Err_CANNOT_CLOSE_PA_STREAM;
    }
    _portaudio_state = PortaudioState_INITIALISED;
    _pa_stream_ptr = nullptr;
  }
  return ret_val;
}

int Engine::portaudio_callback(const void *input, void *output, unsigned long frame_count,
                               const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags, void *user_data_ptr) {
  try {
    auto *cb_ptr = static_cast<EngineCallbackInterface *>(user_data_ptr);
    cb_ptr->process(static_cast<float *>(output), static_cast<const float *>(input), long(frame_count));
  } catch (const std::exception &e) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "portaudio_callback(): standard exception (%1%).", e.what());
  } catch (const char *text_0) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "portaudio_callback (): string exception (%1%).",
                  text_0 != nullptr ? text_0 : "");
  } catch (...) {
    KIV_LOG_CACHE(Debugger::Level_ERROR, "portaudio_callback (): unknown exception.");
  }
  return paContinue;
}

} // namespace kiv::fesk
