#pragma once

namespace kiv::mesk {

// Sample encodings in files. Bytes per sample and full-scale values are in
// SplFileFmtTools.
enum SplFileBitFmt : int {
  SplFileBitFmt_INVALID = -1,
  SplFileBitFmt_I8 = 0,  // 8-bit integer (unsigned in WAV files)
  SplFileBitFmt_S16 = 1,
  SplFileBitFmt_S24 = 2,
  SplFileBitFmt_S32 = 3,
  SplFileBitFmt_F32 = 4, // IEEE single precision, full scale 1.0
  SplFileBitFmt_NBR_ELT = 5,
};

} // namespace kiv::mesk
