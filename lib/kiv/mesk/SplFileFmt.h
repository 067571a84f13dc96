#pragma once

namespace kiv::mesk {

// File formats. The value is also the id a format factory is registered under.
enum SplFileFmt : int {
  SplFileFmt_INVALID = -1,
  SplFileFmt_WAV = 0,
  SplFileFmt_AIFF = 1, // no factory
  SplFileFmt_AU = 2,   // no factory
  SplFileFmt_PROXY = 3, // registered by the engine's sample cache
  SplFileFmt_NBR_ELT = 4,
};

} // namespace kiv::mesk
