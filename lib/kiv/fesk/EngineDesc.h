#pragma once

#include "kiv/dsp/PinDir.h"
#include "kiv/fesk/ApiId.h"
#include "kiv/mem/Array.h"

#include <string>

namespace kiv::fesk {

// One engine: one PortAudio host API.
class EngineDesc {
public:
  EngineDesc();
  EngineDesc(const EngineDesc &other) = default;
  EngineDesc &operator=(const EngineDesc &other) = default;
  virtual ~EngineDesc() = default;

  bool operator==(ApiId api_id) const { return _api_id == api_id; }
  bool operator==(const std::string &name) const { return _name == name; }

  std::string _name = "invalid"; // UTF-8
  ApiId _api_id = ApiId_INVALID;
  int _api_pa_index = -1; // PortAudio host-API index
  // Default device position per direction; discovery leaves both at 0.
  kiv::mem::Array<int, kiv::dsp::PinDir_NBR_ELT> _default_device;
};

} // namespace kiv::fesk
