#include "kiv/tessor/model/ClientAudioMidiData.h"

#include "kiv/tessor/model/Root.h"
#include "kiv/tessor/model/Trace.h"
#include "kiv/txt/out/Print.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutput.h"
#include "kiv/util/Err.h"
#include "kiv/vorl/object/ClassDescManager.h"
#include "kiv/vorl/object/ClassDescription.h"
#include "kiv/vorl/object/DataMaster.h"

#include <cmath>

namespace kiv::tessor::model {

namespace {

void write_pins(kiv::util::BinaryStreamOutputBase &stream, const AudioConfig::PinConf &pins) {
  stream.write(static_cast<std::int32_t>(pins.size()));
  for (const std::vector<std::int32_t> &pin : pins) {
    stream.write(static_cast<std::uint32_t>(pin.size()));
    for (const std::int32_t channel : pin) {
      stream.write(channel);
    }
  }
}

int read_pins(kiv::util::BinaryStreamInput &stream, AudioConfig::PinConf &pins) {
  std::int32_t count = 0;
  if (const int ret = stream.read(count); ret != 0) {
    return ret;
  }
  // Each pin takes at least its 4-byte channel count: a lying count stops
  // at the bytes there are.
  if (count < 0 || static_cast<std::uint32_t>(count) > stream.size() / 4) {
    return kiv::util::Err_EOS;
  }
  AudioConfig::PinConf read(static_cast<std::size_t>(count));
  for (std::vector<std::int32_t> &pin : read) {
    std::uint32_t channels = 0;
    if (const int ret = stream.read(channels); ret != 0) {
      return ret;
    }
    if (channels > stream.size() / 4) {
      return kiv::util::Err_EOS;
    }
    pin.resize(channels);
    for (std::int32_t &channel : pin) {
      stream.read(channel);
    }
  }
  pins = std::move(read);
  return 0;
}

std::string config_text(const std::string &audio_engine, const std::string &input_device,
                        const std::string &output_device, double sample_freq, std::int64_t latency,
                        std::int64_t sup_latency) {
  kiv::txt::out::Print text;
  // The formatter refuses a number that is not finite; a trace must not throw.
  const double freq = std::isfinite(sample_freq) ? sample_freq : 0.0;
  text.print("audio_engine.c_str ()=%1% input_device.c_str ()=%2% output_device.c_str ()=%3% sample_freq=%4%"
             "latency=%5% sup_latency=%6% ")
      .arg(audio_engine.c_str())
      .arg(input_device.c_str())
      .arg(output_device.c_str())
      .arg(freq)
      .arg(latency)
      .arg(sup_latency);
  return text;
}

std::vector<std::uint8_t> config_bytes(const AudioConfig &config) {
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  config.write(out);
  return bytes;
}

AudioConfig make_config(const std::string &audio_engine, const std::string &input_device,
                        const std::string &output_device, double sample_freq, std::int64_t latency,
                        std::int64_t sup_latency, const AudioConfig::IoPinConf &io_pin_conf) {
  AudioConfig config;
  config.set(audio_engine, input_device, output_device, sample_freq, latency, sup_latency, io_pin_conf);
  return config;
}

} // namespace

// AudioConfig --------------------------------------------------------------------

const AudioConfig::PinConf &AudioConfig::use_pin_conf(kiv::dsp::PinDir dir) const {
  return dir == kiv::dsp::PinDir_OUT ? _io_pin_conf.second : _io_pin_conf.first;
}

bool AudioConfig::is_pin_valid(std::int64_t pin, kiv::dsp::PinDir dir) const {
  return pin >= 0 && pin < static_cast<std::int64_t>(use_pin_conf(dir).size());
}

std::string AudioConfig::get_pin_name(std::int64_t pin, kiv::dsp::PinDir dir) const {
  const char *prefix = dir == kiv::dsp::PinDir_OUT ? "Output " : "Input ";
  kiv::txt::out::Print text;
  if (!is_pin_valid(pin, dir)) {
    text.print("%1%#%2% (invalid)").arg(prefix).arg(pin);
    return text;
  }
  text.print("%1%#%2% (").arg(prefix).arg(pin + 1);
  const std::vector<std::int32_t> &channels = use_pin_conf(dir)[static_cast<std::size_t>(pin)];
  for (std::size_t i = 0; i < channels.size(); ++i) {
    text.cat(i + 1 < channels.size() ? "%1%|" : "%1%)").arg(static_cast<std::int64_t>(channels[i]) + 1);
  }
  return text;
}

void AudioConfig::set(const std::string &audio_engine, const std::string &input_device,
                      const std::string &output_device, double sample_freq, std::int64_t latency,
                      std::int64_t sup_latency, const IoPinConf &io_pin_conf) {
  _audio_engine = audio_engine;
  _input_device = input_device;
  _output_device = output_device;
  _sample_freq = sample_freq;
  _latency = latency;
  _sup_latency = sup_latency;
  _io_pin_conf = io_pin_conf;
}

bool AudioConfig::operator!=(const AudioConfig &other) const {
  return _audio_engine != other._audio_engine || _input_device != other._input_device ||
         _output_device != other._output_device || _sample_freq != other._sample_freq ||
         _latency != other._latency || _sup_latency != other._sup_latency || _io_pin_conf != other._io_pin_conf;
}

void AudioConfig::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_audio_engine);
  stream.write(_input_device);
  stream.write(_output_device);
  stream.write(_sample_freq);
  stream.write(_latency);
  stream.write(_sup_latency);
  write_pins(stream, _io_pin_conf.first);
  write_pins(stream, _io_pin_conf.second);
}

int AudioConfig::read(kiv::util::BinaryStreamInput &stream) {
  AudioConfig read;
  int ret = stream.read(read._audio_engine);
  ret = ret != 0 ? ret : stream.read(read._input_device);
  ret = ret != 0 ? ret : stream.read(read._output_device);
  ret = ret != 0 ? ret : stream.read(read._sample_freq);
  ret = ret != 0 ? ret : stream.read(read._latency);
  ret = ret != 0 ? ret : stream.read(read._sup_latency);
  ret = ret != 0 ? ret : read_pins(stream, read._io_pin_conf.first);
  ret = ret != 0 ? ret : read_pins(stream, read._io_pin_conf.second);
  if (ret == 0) {
    *this = std::move(read);
  }
  return ret;
}

// RecordConfig -------------------------------------------------------------------

void RecordConfig::write(kiv::util::BinaryStreamOutputBase &stream) const {
  stream.write(_preroll_bar_count);
  stream.write(_preroll_flag);
  stream.write(_arm_exclusive_flag);
}

int RecordConfig::read(kiv::util::BinaryStreamInput &stream) {
  if (stream.read(_preroll_bar_count) == 0 && stream.read(_preroll_flag) == 0) {
    stream.read(_arm_exclusive_flag);
  }
  return 0;
}

// ClientAudioMidiData ------------------------------------------------------------

ClientAudioMidiData::ClientAudioMidiData(kiv::vorl::DocumentBase &document)
    : kiv::vorl::Object(document), _audio_config_cue(document), _midi_device_cue(document),
      _tx_session_guard(document) {
  require_sync_operations();
}

bool ClientAudioMidiData::operator<(const ClientAudioMidiData &other) const { return get_ref() < other.get_ref(); }

void ClientAudioMidiData::declare() {
  kiv::vorl::ClassDescription<ClientAudioMidiData> &cdm = kiv::vorl::ClassDescription<ClientAudioMidiData>::use();
  cdm.set_name("kiv.tessor.ClientAudioMidiData");
  cdm.push_var_desc(&ClientAudioMidiData::_audio_config_cue, "_audio_config_cue");
  cdm.push_var_desc(&ClientAudioMidiData::_midi_device_cue, "_midi_device_cue");
  kiv::vorl::ClassDescManager::declare(cdm);
}

void ClientAudioMidiData::update() const {
  // Rebuilt only when the elements changed, so a device handed out stays
  // put while the list does.
  if (_midi_device_cue.get_elem_cnt() != _applied_midi_elem_cnt) {
    rebuild_midi_device_arr();
  }
  if (_audio_config_cue.get_elem_cnt() != _applied_config_elem_cnt) {
    rebuild_audio_config();
  }
}

void ClientAudioMidiData::rebuild_midi_device_arr() const {
  _applied_midi_elem_cnt = _midi_device_cue.get_elem_cnt();
  _midi_device_arr = _synced_midi_device_arr;
  for (std::uint32_t i = 0; i < _midi_device_cue.get_elem_cnt(); ++i) {
    const std::uint8_t *data_ptr = nullptr;
    std::uint32_t size = 0;
    std::int32_t direction = 0;
    _midi_device_cue.get_elem(data_ptr, size, direction, i);
    kiv::util::BinaryStreamInput in(data_ptr, size);
    std::int32_t type = -1;
    if (in.read(type) != 0) {
      continue;
    }
    if (type == CueType_CLEAR) {
      _midi_device_arr.clear();
      continue;
    }
    std::string first;
    std::string second;
    bool enabled_flag = false;
    if (in.read(first) != 0 || in.read(second) != 0 || in.read(enabled_flag) != 0) {
      continue;
    }
    if (type != CueType_ADD && type != CueType_SET_STATE) {
      continue;
    }
    // ADD names the device first, SET_STATE the API.
    const std::string &device_name = type == CueType_ADD ? first : second;
    const std::string &api_name = type == CueType_ADD ? second : first;
    const int index = find_midi_device(device_name, api_name);
    if (index >= 0) {
      _midi_device_arr[static_cast<std::size_t>(index)].enable(enabled_flag);
    } else if (type == CueType_ADD) {
      _midi_device_arr.emplace_back(device_name, api_name, enabled_flag);
    }
  }
}

void ClientAudioMidiData::rebuild_audio_config() const {
  _applied_config_elem_cnt = _audio_config_cue.get_elem_cnt();
  _audio_config = _synced_audio_config;
  for (std::uint32_t i = 0; i < _audio_config_cue.get_elem_cnt(); ++i) {
    const std::uint8_t *data_ptr = nullptr;
    std::uint32_t size = 0;
    std::int32_t direction = 0;
    _audio_config_cue.get_elem(data_ptr, size, direction, i);
    kiv::util::BinaryStreamInput in(data_ptr, size);
    _audio_config.read(in);
  }
}

void ClientAudioMidiData::do_pre_sync() {
  update();
  // The song's time map runs at the local rate: a new local configuration
  // makes the root build it again.
  if (audio_config_changed() && get_user_id() == use_document().get_user_id()) {
    if (Root *root = get_ancestor_ptr<Root>()) {
      root->invalidate_silt();
    }
  }
}

void ClientAudioMidiData::do_post_sync() {
  // The cues are already emptied here: what pre_sync applied stands.
  _old_audio_config = _audio_config;
  _synced_audio_config = _audio_config;
  _synced_midi_device_arr = _midi_device_arr;
  _applied_midi_elem_cnt = 0;
  _applied_config_elem_cnt = 0;
}

const AudioConfig &ClientAudioMidiData::use_audio_config() const {
  update();
  return _audio_config;
}

const AudioConfig &ClientAudioMidiData::use_old_audio_config() const { return _old_audio_config; }

const ClientAudioMidiData::MidiDeviceArr &ClientAudioMidiData::use_midi_device_arr() const {
  update();
  return _midi_device_arr;
}

ClientAudioMidiData::MidiDeviceArr &ClientAudioMidiData::use_midi_device_arr() {
  update();
  return _midi_device_arr;
}

int ClientAudioMidiData::get_midi_device_index(const std::string &device_name, const std::string &api_name) const {
  update();
  return find_midi_device(device_name, api_name);
}

int ClientAudioMidiData::find_midi_device(const std::string &device_name, const std::string &api_name) const {
  for (std::size_t i = 0; i < _midi_device_arr.size(); ++i) {
    if (_midi_device_arr[i] == std::make_pair(api_name, device_name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void ClientAudioMidiData::ext_set_audio_config(const std::string &audio_engine, const std::string &input_device,
                                               const std::string &output_device, double sample_freq,
                                               std::int64_t latency, std::int64_t sup_latency,
                                               const AudioConfig::IoPinConf &io_pin_conf) {
  const std::vector<std::uint8_t> bytes = config_bytes(
      make_config(audio_engine, input_device, output_device, sample_freq, latency, sup_latency, io_pin_conf));
  _audio_config_cue.fire(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void ClientAudioMidiData::tx_set_audio_config(const std::string &audio_engine, const std::string &input_device,
                                              const std::string &output_device, double sample_freq,
                                              std::int64_t latency, std::int64_t sup_latency,
                                              const AudioConfig::IoPinConf &io_pin_conf) {
  trace_op("kiv::tessor::model::ClientAudioMidiData::tx_set_audio_config",
           config_text(audio_engine, input_device, output_device, sample_freq, latency, sup_latency));
  if (!_tx_session_guard.start()) {
    return;
  }
  ext_set_audio_config(audio_engine, input_device, output_device, sample_freq, latency, sup_latency, io_pin_conf);
  _tx_session_guard.commit();
}

void ClientAudioMidiData::fire_midi_device(CueType type, const std::string &first, const std::string &second,
                                           bool enabled_flag) {
  if (!_tx_session_guard.start()) {
    return;
  }
  std::vector<std::uint8_t> bytes;
  kiv::util::BinaryStreamOutput out(bytes);
  out.write(static_cast<std::int32_t>(type));
  if (type != CueType_CLEAR) {
    out.write(first);
    out.write(second);
    out.write(enabled_flag);
  }
  _midi_device_cue.fire(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  _tx_session_guard.commit();
}

void ClientAudioMidiData::tx_add_midi_device(const std::string &device_name, const std::string &api_name,
                                             bool enabled_flag) {
  kiv::txt::out::Print text;
  text.print("device_name.c_str ()=%1% api_name.c_str ()=%2% enabled_flag=%3% ")
      .arg(device_name.c_str())
      .arg(api_name.c_str())
      .arg(enabled_flag ? 1 : 0);
  trace_op("kiv::tessor::model::ClientAudioMidiData::tx_add_midi_device", text);
  fire_midi_device(CueType_ADD, device_name, api_name, enabled_flag);
}

void ClientAudioMidiData::tx_clear_midi_device_arr() { fire_midi_device(CueType_CLEAR, {}, {}, false); }

void ClientAudioMidiData::tx_enable_midi_device(const std::string &device_name, const std::string &api_name,
                                                bool enabled_flag) {
  fire_midi_device(CueType_SET_STATE, api_name, device_name, enabled_flag);
}

void ClientAudioMidiData::signal_midi_device_rescan() {
  send_signal(Signal_MIDI_DEVICE_RESCAN, kiv::mem::SharedPtr<std::vector<std::uint8_t>>());
}

void ClientAudioMidiData::signal_request_init_audio_config(const std::string &audio_engine,
                                                           const std::string &input_device,
                                                           const std::string &output_device, double sample_freq,
                                                           std::int64_t latency, std::int64_t sup_latency,
                                                           const AudioConfig::IoPinConf &io_pin_conf) {
  kiv::mem::SharedPtr<std::vector<std::uint8_t>> bytes(new std::vector<std::uint8_t>(config_bytes(
      make_config(audio_engine, input_device, output_device, sample_freq, latency, sup_latency, io_pin_conf))));
  send_signal(Signal_REQUEST_INIT_AUDIO_CONFIG, bytes);
}

bool ClientAudioMidiData::get_signal_request_init_audio_config(AudioConfig &config,
                                                               const kiv::vorl::DataMaster &data) {
  kiv::util::BinaryStreamInput in(data.data(), data.size());
  return config.read(in) == 0;
}

} // namespace kiv::tessor::model
