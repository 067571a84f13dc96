#pragma once

#include <cstdint>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

// One pin configuration a plug-in accepts: the channel count of each audio
// input and output pin, and the numbers of data pins.
//
// Binary form, big-endian: _in, _out (uint32 count, then int64 each),
// _nbr_data_pin_in, _nbr_data_pin_out (int32).
class PinConfInfo {
public:
  using ChnCntArr = std::vector<std::int64_t>;

  virtual ~PinConfInfo() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // The stream's first error, fields after it unread.
  int read(kiv::util::BinaryStreamInput &stream);

  ChnCntArr _in;
  ChnCntArr _out;
  std::int32_t _nbr_data_pin_in = 0;
  std::int32_t _nbr_data_pin_out = 0;
};

} // namespace kiv::tessor::model
