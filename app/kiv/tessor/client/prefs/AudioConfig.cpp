#include "kiv/tessor/client/prefs/AudioConfig.h"

#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/util/Err.h"

namespace kiv::tessor::client::prefs {

namespace {

void write_pins(kiv::util::BinaryStreamOutputBase &out, const AudioConfig::PinList &pins) {
  out.write(static_cast<std::uint32_t>(pins.size()));
  for (const AudioConfig::Pin &pin : pins) {
    out.write(static_cast<std::uint32_t>(pin.size()));
    for (const std::int32_t chn : pin) {
      out.write(static_cast<std::uint8_t>(chn & 0xFF));
    }
  }
}

// Every count is checked against the bytes left before the list grows: a pin
// takes at least its 4-byte count, a channel one byte.
int read_pins(kiv::util::BinaryStreamInput &in, AudioConfig::PinList &pins) {
  std::uint32_t nbr_pins = 0;
  if (const int r = in.read(nbr_pins); r != 0) {
    return r;
  }
  if (nbr_pins > in.size() / 4) {
    return kiv::util::Err_EOS;
  }
  AudioConfig::PinList tmp(nbr_pins);
  for (AudioConfig::Pin &pin : tmp) {
    std::uint32_t nbr_chn = 0;
    if (const int r = in.read(nbr_chn); r != 0) {
      return r;
    }
    const std::uint8_t *chn_ptr = nullptr;
    if (nbr_chn > in.size()) {
      return kiv::util::Err_EOS;
    }
    if (const int r = in.read(chn_ptr, nbr_chn); r != 0) {
      return r;
    }
    pin.assign(chn_ptr, chn_ptr + nbr_chn);
  }
  pins.swap(tmp);
  return 0;
}

} // namespace

void AudioConfig::reset() { *this = AudioConfig(); }

bool AudioConfig::is_empty() const {
  return _audio_engine.empty() || _input_device.empty() || _output_device.empty() || !(_sample_freq > 0) ||
         _latency < 0 || _io_pin_conf[Dir_OUT].empty();
}

bool AudioConfig::is_input_none() const { return _input_device == INPUT_NONE; }

void AudioConfig::set_input_none() { _input_device = INPUT_NONE; }

bool AudioConfig::operator==(const AudioConfig &other) const {
  return _audio_engine == other._audio_engine && _input_device == other._input_device &&
         _output_device == other._output_device && _sample_freq == other._sample_freq &&
         _latency == other._latency && _sup_latency == other._sup_latency && _io_pin_conf == other._io_pin_conf;
}

void AudioConfig::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(_audio_engine);
  out.write(_input_device);
  out.write(_output_device);
  out.write(_sample_freq);
  out.write(_latency);
  out.write(_sup_latency);
  write_pins(out, _io_pin_conf[Dir_IN]);
  write_pins(out, _io_pin_conf[Dir_OUT]);
}

int AudioConfig::read(kiv::util::BinaryStreamInput &in) {
  AudioConfig tmp;
  int r = in.read(tmp._audio_engine);
  r = r != 0 ? r : in.read(tmp._input_device);
  r = r != 0 ? r : in.read(tmp._output_device);
  r = r != 0 ? r : in.read(tmp._sample_freq);
  r = r != 0 ? r : in.read(tmp._latency);
  r = r != 0 ? r : in.read(tmp._sup_latency);
  r = r != 0 ? r : read_pins(in, tmp._io_pin_conf[Dir_IN]);
  r = r != 0 ? r : read_pins(in, tmp._io_pin_conf[Dir_OUT]);
  if (r == 0) {
    *this = std::move(tmp);
  }
  return r;
}

} // namespace kiv::tessor::client::prefs
