#pragma once

// Discovery: one engine per available PortAudio host API and, per engine and
// direction, the devices that have channels in that direction, in host-API
// order. A device's position in such a list is the device index of the
// device attributes. Control thread only.

#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/DeviceInfo.h"
#include "kiv/fesk/EngineDesc.h"
#include "kiv/mem/Array.h"

#include <vector>

namespace kiv::fesk {

class PortaudioInterface;

class AudioIOInfoPortaudio {
public:
  using DeviceInfoList = std::vector<DeviceInfo>;
  using DeviceInfoListArr = kiv::mem::Array<DeviceInfoList, kiv::dsp::PinDir_NBR_ELT>;

  // Rebuilds both lists. On an error the engines and devices found before it
  // stay listed.
  int scan_audio_io(PortaudioInterface &pa);

  const std::vector<EngineDesc> &get_engine_desc_list() const { return _engine_desc_list; }
  // engine must be below the number of engines.
  const DeviceInfoList &get_device_info_list(int engine, kiv::dsp::PinDir dir) const;

private:
  void scan_devices(PortaudioInterface &pa, int api_index, const PaHostApiInfo &api_info);

  std::vector<EngineDesc> _engine_desc_list;
  std::vector<DeviceInfoListArr> _device_info_list; // same positions as the engines
};

} // namespace kiv::fesk
