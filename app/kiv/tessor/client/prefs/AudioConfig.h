#pragma once

// Binary form of AudioConfig (big-endian, no padding):
//
//   field            type     bytes
//   audio engine     text     4 + n   uint32 byte count, UTF-8 bytes
//   input device     text     4 + n
//   output device    text     4 + n
//   sample freq      float64  8       IEEE 754 bits, high word first
//   latency          int64    8       high word first
//   sup latency      int64    8
//   input pins       pins     4 + ... uint32 pin count; per pin a uint32
//   output pins      pins     4 + ...   channel count, then one uint8 per
//                                       channel index (its low 8 bits)

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::client::prefs {

class AudioConfig {
public:
  // Device channel indices routed to one pin.
  using Pin = std::vector<std::int32_t>;
  using PinList = std::vector<Pin>;
  enum Dir : int {
    Dir_IN = 0,
    Dir_OUT = 1,
    Dir_NBR_ELT
  };
  using IoPinConf = std::array<PinList, Dir_NBR_ELT>;

  // The input device text that means "no input".
  static constexpr const char *INPUT_NONE = "<None>";

  AudioConfig() = default;
  AudioConfig(const AudioConfig &other) = default;
  AudioConfig &operator=(const AudioConfig &other) = default;
  virtual ~AudioConfig() = default;

  void reset();
  // Not usable to open a device: a name missing, no positive rate, a
  // negative latency or no output pin.
  bool is_empty() const;
  bool is_input_none() const;
  void set_input_none();

  bool operator==(const AudioConfig &other) const;
  bool operator!=(const AudioConfig &other) const { return !(*this == other); }

  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // 0, or the stream's error code; on error the record is left as it was.
  int read(kiv::util::BinaryStreamInput &in);

  std::string _audio_engine;
  std::string _input_device;
  std::string _output_device;
  double _sample_freq = -1.0; // Hz
  std::int64_t _latency = -1;
  std::int64_t _sup_latency = 0;
  IoPinConf _io_pin_conf;
};

} // namespace kiv::tessor::client::prefs
