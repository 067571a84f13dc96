#pragma once

#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/DeviceSideAttributes.h"
#include "kiv/mem/Array.h"

namespace kiv::fesk {

// Devices, channel counts, sample rate and buffer length of a stream.
class DeviceAttributes {
public:
  DeviceAttributes() = default;
  DeviceAttributes(const DeviceAttributes &other) = default;
  DeviceAttributes &operator=(const DeviceAttributes &other) = default;
  virtual ~DeviceAttributes() = default;

  DeviceSideAttributes &use_side_attrib(kiv::dsp::PinDir dir) { return _side_arr[dir]; }
  const DeviceSideAttributes &use_side_attrib(kiv::dsp::PinDir dir) const { return _side_arr[dir]; }

  void set_sample_freq(double sample_freq) { _sample_freq = sample_freq; }
  double get_sample_freq() const { return _sample_freq; }
  // Frames per device buffer; with the rate it also gives the suggested latency.
  void set_latency(long latency) { _latency = latency; }
  long get_latency() const { return _latency; }

  // A side in use, a positive rate and a positive buffer length.
  bool is_valid() const;

private:
  kiv::mem::Array<DeviceSideAttributes, kiv::dsp::PinDir_NBR_ELT> _side_arr;
  double _sample_freq = 0;
  long _latency = 0;
};

} // namespace kiv::fesk
