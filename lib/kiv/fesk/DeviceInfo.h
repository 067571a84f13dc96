#pragma once

#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/ApiId.h"

#include <portaudio.h>

#include <string>
#include <vector>

namespace kiv::fesk {

// The facts of one device seen from one direction.
class DeviceInfo {
public:
  DeviceInfo();
  DeviceInfo(const DeviceInfo &other) = default;
  DeviceInfo &operator=(const DeviceInfo &other) = default;
  virtual ~DeviceInfo() = default;

  bool operator==(ApiId api_id) const { return _api == api_id; }
  bool operator==(const std::string &name) const { return _name == name; }

  // Fills everything from PortAudio's record for the direction; a preferred
  // buffer size or default rate of 0 or less is "unknown". Reads the device's
  // host-API type from PortAudio itself.
  void set_info(const PaDeviceInfo &pa_info, kiv::dsp::PinDir dir, int preferred_buf_size,
                double suggested_latency);
  // Info lines: channels and name, then the known rate and buffer size.
  void log_info(const char *prefix_0) const;

  ApiId get_api() const { return _api; }
  const std::string &get_name() const { return _name; }
  int get_max_chn() const { return _max_nbr_chn; }
  double get_suggested_latency() const { return _suggested_latency; }
  bool has_preferred_buf_size() const { return _preferred_buf_size_flag; }
  int get_preferred_buf_size() const { return _preferred_buf_size; }
  bool has_default_sample_freq() const { return _default_sample_freq_flag; }
  double get_default_sample_freq() const { return _default_sample_freq; }
  std::vector<std::string> &use_chn_name_list() { return _channel_name_list; }
  const std::vector<std::string> &use_chn_name_list() const { return _channel_name_list; }
  void set_chn_name_list(const std::vector<std::string> &name_list) { _channel_name_list = name_list; }

private:
  ApiId _api = ApiId_INVALID;
  std::string _name;
  double _default_sample_freq = 44100.0; // Hz
  double _suggested_latency = 0;         // s
  int _max_nbr_chn = 2;
  int _preferred_buf_size = 0; // samples
  bool _preferred_buf_size_flag = false;
  bool _default_sample_freq_flag = false;
  std::vector<std::string> _channel_name_list; // empty names when the driver gives none
};

} // namespace kiv::fesk
