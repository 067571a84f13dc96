#include "kiv/fesk/DeviceInfo.h"

#include "kiv/fesk/ApiIdOp.h"
#include "kiv/fesk/PaName.h"
#include "kiv/odbg/Log.h"

#include <cmath>

namespace kiv::fesk {

using kiv::odbg::Debugger;

DeviceInfo::DeviceInfo() : _channel_name_list(2) {}

void DeviceInfo::set_info(const PaDeviceInfo &pa_info, kiv::dsp::PinDir dir, int preferred_buf_size,
                          double suggested_latency) {
  const PaHostApiInfo *api_ptr = Pa_GetHostApiInfo(pa_info.hostApi);
  if (api_ptr != nullptr) {
    _api = ApiIdOp::conv_api(int(api_ptr->type));
  }
  if (conv_pa_name_to_utf8(_name, pa_info.name) != 0) {
    _name = "???";
  }
  _max_nbr_chn = (dir == kiv::dsp::PinDir_IN) ? pa_info.maxInputChannels : pa_info.maxOutputChannels;
  _channel_name_list.assign(std::size_t(_max_nbr_chn > 0 ? _max_nbr_chn : 0), std::string());
  _suggested_latency = suggested_latency;
  _preferred_buf_size_flag = preferred_buf_size > 0;
  if (_preferred_buf_size_flag) {
    _preferred_buf_size = preferred_buf_size;
  }
  _default_sample_freq_flag = pa_info.defaultSampleRate > 0 && std::isfinite(pa_info.defaultSampleRate);
  if (_default_sample_freq_flag) {
    _default_sample_freq = pa_info.defaultSampleRate;
  }
}

void DeviceInfo::log_info(const char *prefix_0) const {
  if (prefix_0 == nullptr) {
    prefix_0 = "log_info(): ";
  }
  KIV_LOG(Debugger::Level_INFO, "%1%    %2% channels, name=\"%3%\"", prefix_0, _max_nbr_chn, _name.c_str());
  if (_default_sample_freq_flag) {
    KIV_LOG(Debugger::Level_INFO, "%1%    Default Fs: %2% Hz", prefix_0, _default_sample_freq);
  }
  if (_preferred_buf_size_flag) {
    KIV_LOG(Debugger::Level_INFO, "%1%    Preferred buffer size: %2% samples", prefix_0, _preferred_buf_size);
  }
}

} // namespace kiv::fesk
