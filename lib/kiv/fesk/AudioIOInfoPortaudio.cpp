#include "kiv/fesk/AudioIOInfoPortaudio.h"

#include "kiv/fesk/ApiIdOp.h"
#include "kiv/fesk/Err.h"
#include "kiv/fesk/PaName.h"
#include "kiv/fesk/PortaudioInterface.h"
#include "kiv/odbg/Log.h"

#include <exception>
#include <string>

namespace kiv::fesk {

using kiv::dsp::PinDir;
using kiv::odbg::Debugger;

const AudioIOInfoPortaudio::DeviceInfoList &AudioIOInfoPortaudio::get_device_info_list(int engine,
                                                                                       PinDir dir) const {
  return _device_info_list[std::size_t(engine)][dir];
}

int AudioIOInfoPortaudio::scan_audio_io(PortaudioInterface &pa) {
  _engine_desc_list.clear();
  _device_info_list.clear();

  const int nbr_api = pa.get_host_api_count();
  if (nbr_api < 0) {
    KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): cannot retrieve the number of available APIs.");
    return Err_CANNOT_GET_HOST_API_COUNT;
  }
  KIV_LOG(Debugger::Level_INFO, "scan_audio_io(): Found %1% engines/API.", nbr_api);
  KIV_LOG(Debugger::Level_INFO, "--- Device list ---");

  int ret_val = 0;
  for (int api_index = 0; api_index < nbr_api && ret_val == 0; ++api_index) {
    const PaHostApiInfo *api_ptr = pa.get_host_api_info(api_index);
    if (api_ptr == nullptr) {
      KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): Cannot get host API info for engine %1%.", api_index);
      ret_val = Err_CANNOT_GET_HOST_API_INFO;
      break;
    }
    if (api_ptr->type == paInDevelopment) {
      KIV_LOG(Debugger::Level_INFO, "API %1% is not available.", api_index);
      continue;
    }

    std::string name;
    try {
      _device_info_list.emplace_back();
      EngineDesc desc;
      desc._api_pa_index = api_index;
      desc._api_id = ApiIdOp::conv_api(int(api_ptr->type));
      if (conv_pa_name_to_utf8(desc._name, api_ptr->name) != 0) {
        KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): Warning, engine %1% name is illformed.", api_index);
        desc._name = "???";
      }
      name = desc._name;
      _engine_desc_list.push_back(desc);
    } catch (const std::exception &e) {
      KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): Standard exception during engine list creation: %1%",
              e.what());
      ret_val = Err_EXCEPTION;
    } catch (...) {
      KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): Unknown exception during engine list creation.");
      ret_val = Err_EXCEPTION;
    }
    // Both lists must keep the same positions, or an engine index would
    // reach past the device lists.
    if (_device_info_list.size() != _engine_desc_list.size()) {
      _device_info_list.resize(_engine_desc_list.size());
    }
    if (ret_val != 0) {
      break;
    }

    KIV_LOG(Debugger::Level_INFO, "API %1%: %2% devices, name=\"%3%\".", api_index, api_ptr->deviceCount,
            name.c_str());
    try {
      scan_devices(pa, api_index, *api_ptr);
    } catch (const std::exception &e) {
      KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): Standard exception during engine list creation: %1%",
              e.what());
      ret_val = Err_EXCEPTION;
    } catch (...) {
      KIV_LOG(Debugger::Level_ERROR, "scan_audio_io(): Unknown exception during engine list creation.");
      ret_val = Err_EXCEPTION;
    }
  }
  return ret_val;
}

void AudioIOInfoPortaudio::scan_devices(PortaudioInterface &pa, int api_index, const PaHostApiInfo &api_info) {
  DeviceInfoListArr &dev_list_arr = _device_info_list.back();
  const bool asio_flag = (api_info.type == paASIO);
  for (int api_dev_index = 0; api_dev_index < api_info.deviceCount; ++api_dev_index) {
    const int dev_index = pa.host_api_device_index_to_device_index(api_index, api_dev_index);
    if (dev_index < 0) {
      KIV_LOG(Debugger::Level_ERROR, "AudioIOInfoPortaudio::scan_devices(): Cannot map device %1% of API %2%, skipped.",
              api_dev_index, api_index);
      continue;
    }
    const PaDeviceInfo *dev_ptr = pa.get_device_info(dev_index);
    if (dev_ptr == nullptr) {
      KIV_LOG(Debugger::Level_ERROR,
              "AudioIOInfoPortaudio::scan_devices(): No information on device %1% of API %2%, skipped.", api_dev_index,
              api_index);
      continue;
    }

    int preferred_buf_size = 0;
    if (asio_flag) {
      long min_size = 0;
      long max_size = 0;
      long preferred_size = 0;
      long granularity = 0;
      if (pa.get_available_buffer_sizes_asio(dev_index, min_size, max_size, preferred_size, granularity) == 0) {
        preferred_buf_size = int(preferred_size);
      }
    }

    for (int dir_int = 0; dir_int < kiv::dsp::PinDir_NBR_ELT; ++dir_int) {
      const auto dir = static_cast<PinDir>(dir_int);
      const int nbr_chn = (dir == kiv::dsp::PinDir_IN) ? dev_ptr->maxInputChannels : dev_ptr->maxOutputChannels;
      if (nbr_chn <= 0) {
        continue;
      }
      const double latency =
          (dir == kiv::dsp::PinDir_IN) ? dev_ptr->defaultLowInputLatency : dev_ptr->defaultLowOutputLatency;
      DeviceInfoList &dev_list = dev_list_arr[dir];
      dev_list.emplace_back();
      DeviceInfo &info = dev_list.back();
      info.set_info(*dev_ptr, dir, preferred_buf_size, latency);
      if (asio_flag) {
        std::vector<std::string> name_list(static_cast<std::size_t>(nbr_chn));
        for (int chn = 0; chn < nbr_chn; ++chn) {
          pa.get_asio_channel_name(dev_index, dir, chn, name_list[std::size_t(chn)]);
        }
        info.set_chn_name_list(name_list);
      }
      KIV_LOG(Debugger::Level_INFO, "  Device %1% %2%:", api_dev_index,
              (dir == kiv::dsp::PinDir_IN) ? "inputs" : "outputs");
      info.log_info("");
    }
  }
}

} // namespace kiv::fesk
