#pragma once

// One user's audio device setup and MIDI devices, carried through the
// document by cues only: every replica rebuilds its copy from the elements
// it receives (pre_sync and each reader), so a replica that joins later
// sees them after the next change. Payloads, big-endian:
//
// | payload                  | fields                                               |
// |--------------------------|------------------------------------------------------|
// | audio configuration      | string engine, string input device, string output    |
// | (cue element, signal 1)  | device, double rate, int64 latency, int64 sup.       |
// |                          | latency, int32 input pin count, each pin: uint32     |
// |                          | channel count + int32 channels; the same for outputs |
// | MIDI cue element         | int32 CueType, then ADD: device, API, byte enabled;  |
// |                          | CLEAR: nothing; SET_STATE: API, device, byte enabled |
// | RecordConfig             | int32 preroll bars, byte preroll, byte arm-exclusive |
//
// A string is a uint32 byte count and the bytes. Readers stop after the
// last field; a short element is ignored whole.

#include "kiv/dsp/PinDir.h"
#include "kiv/vorl/collab/TxSessionGuard.h"
#include "kiv/vorl/object/Cue.h"
#include "kiv/vorl/object/Object.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::vorl {
class Args;
class DataMaster;
class DocumentBase;
} // namespace kiv::vorl

namespace kiv::tessor::model {

// An audio device setup. Each pin is a list of the device's 0-based
// channel indexes.
class AudioConfig {
public:
  using PinConf = std::vector<std::vector<std::int32_t>>;
  using IoPinConf = std::pair<PinConf, PinConf>; // inputs, outputs

  AudioConfig() = default;
  AudioConfig(const AudioConfig &) = default;
  AudioConfig &operator=(const AudioConfig &) = default;
  virtual ~AudioConfig() = default;

  const std::string &get_audio_engine() const { return _audio_engine; }
  const std::string &get_input_device() const { return _input_device; }
  const std::string &get_output_device() const { return _output_device; }
  // Non-zero: the output device; zero: the input device.
  const std::string &get_device(int output_flag) const { return output_flag != 0 ? _output_device : _input_device; }
  double get_sample_freq() const { return _sample_freq; }
  // In the device layer's unit, carried unchanged.
  std::int64_t get_latency() const { return _latency; }
  std::int64_t get_sup_latency() const { return _sup_latency; }
  const IoPinConf &use_io_pin_conf() const { return _io_pin_conf; }
  const PinConf &use_input_pin_conf() const { return _io_pin_conf.first; }
  const PinConf &use_output_pin_conf() const { return _io_pin_conf.second; }
  // PinDir_OUT: the outputs; any other value the inputs.
  const PinConf &use_pin_conf(kiv::dsp::PinDir dir) const;
  bool is_input_pin_valid(std::int64_t pin) const { return is_pin_valid(pin, kiv::dsp::PinDir_IN); }
  bool is_output_pin_valid(std::int64_t pin) const { return is_pin_valid(pin, kiv::dsp::PinDir_OUT); }
  bool is_pin_valid(std::int64_t pin, kiv::dsp::PinDir dir) const;
  // "Input #1 (1|2)" for a valid pin over channels 0 and 1; "Output #-1
  // (invalid)" for one out of range.
  std::string get_input_pin_name(std::int64_t pin) const { return get_pin_name(pin, kiv::dsp::PinDir_IN); }
  std::string get_output_pin_name(std::int64_t pin) const { return get_pin_name(pin, kiv::dsp::PinDir_OUT); }
  std::string get_pin_name(std::int64_t pin, kiv::dsp::PinDir dir) const;

  void set(const std::string &audio_engine, const std::string &input_device, const std::string &output_device,
           double sample_freq, std::int64_t latency, std::int64_t sup_latency, const IoPinConf &io_pin_conf);
  bool operator!=(const AudioConfig &other) const;
  bool operator==(const AudioConfig &other) const { return !(*this != other); }

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0, or the first failure's code with the configuration unchanged.
  int read(kiv::util::BinaryStreamInput &stream);

private:
  std::string _audio_engine;
  std::string _input_device;
  std::string _output_device;
  double _sample_freq = 0.0; // Hz
  std::int64_t _latency = 0;
  std::int64_t _sup_latency = 0;
  IoPinConf _io_pin_conf;
};

// One MIDI device, known by the pair of its names.
class MidiDevice {
public:
  MidiDevice(const std::string &device_name, const std::string &api_name, bool enabled_flag)
      : _device_name(device_name), _api_name(api_name), _enabled_flag(enabled_flag) {}
  MidiDevice(const MidiDevice &) = default;
  MidiDevice &operator=(const MidiDevice &) = default;
  virtual ~MidiDevice() = default;

  const std::string &get_device_name() const { return _device_name; }
  // The MIDI interface that offers the device.
  const std::string &get_api_name() const { return _api_name; }
  bool is_enabled() const { return _enabled_flag; }
  void enable(bool flag) { _enabled_flag = flag; }
  // (API name, device name): both match, byte for byte.
  bool operator==(const std::pair<std::string, std::string> &names) const {
    return _api_name == names.first && _device_name == names.second;
  }

private:
  std::string _device_name;
  std::string _api_name;
  bool _enabled_flag = false;
};

// Recording options the main program sends the engine (root signal 23).
class RecordConfig {
public:
  RecordConfig() = default;
  virtual ~RecordConfig() = default;

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0; a field the stream cannot supply keeps its value.
  int read(kiv::util::BinaryStreamInput &stream);

  std::int32_t _preroll_bar_count = 1;
  bool _preroll_flag = false;
  bool _arm_exclusive_flag = true; // arming one track disarms the others
};

// One user's record, in the root's "_client_audio_midi_data_coll".
class ClientAudioMidiData : public kiv::vorl::Object {
public:
  enum Signal : std::uint32_t {
    Signal_MIDI_DEVICE_RESCAN = 0,
    Signal_REQUEST_INIT_AUDIO_CONFIG = 1, // the engine's setup, as the cue's payload
  };
  // First field of every MIDI device cue element.
  enum CueType : std::int32_t {
    CueType_ADD = 0,
    CueType_CLEAR = 1,
    CueType_SET_STATE = 2,
  };
  using MidiDeviceArr = std::vector<MidiDevice>;

  explicit ClientAudioMidiData(kiv::vorl::DocumentBase &document);
  ClientAudioMidiData(const ClientAudioMidiData &) = delete;
  ClientAudioMidiData &operator=(const ClientAudioMidiData &) = delete;
  // Ordered by object reference.
  bool operator<(const ClientAudioMidiData &other) const;
  // Declares the class (and its enumeration) with the registries; only
  // the schema driver calls it.
  static void declare();

  // Readers apply the cue elements of the change in progress first.
  const AudioConfig &use_audio_config() const;
  // As it was at the previous synchronisation.
  const AudioConfig &use_old_audio_config() const;
  const MidiDeviceArr &use_midi_device_arr() const;
  MidiDeviceArr &use_midi_device_arr();
  // The first device with both names, or -1.
  int get_midi_device_index(const std::string &device_name, const std::string &api_name) const;
  bool audio_config_changed() const { return _audio_config_cue.was_fired(); }
  bool midi_device_arr_changed() const { return _midi_device_cue.was_fired(); }

  // Inside an open transaction.
  void ext_set_audio_config(const std::string &audio_engine, const std::string &input_device,
                            const std::string &output_device, double sample_freq, std::int64_t latency,
                            std::int64_t sup_latency, const AudioConfig::IoPinConf &io_pin_conf);
  // Each its own transaction, never an undo step; nothing while another
  // session is open.
  void tx_set_audio_config(const std::string &audio_engine, const std::string &input_device,
                           const std::string &output_device, double sample_freq, std::int64_t latency,
                           std::int64_t sup_latency, const AudioConfig::IoPinConf &io_pin_conf);
  void tx_add_midi_device(const std::string &device_name, const std::string &api_name, bool enabled_flag);
  void tx_clear_midi_device_arr();
  void tx_enable_midi_device(const std::string &device_name, const std::string &api_name, bool enabled_flag);

  void signal_midi_device_rescan();
  void signal_request_init_audio_config(const std::string &audio_engine, const std::string &input_device,
                                        const std::string &output_device, double sample_freq, std::int64_t latency,
                                        std::int64_t sup_latency, const AudioConfig::IoPinConf &io_pin_conf);
  // The configuration a signal 1 carries; false (config untouched) for a
  // payload that ends early.
  static bool get_signal_request_init_audio_config(AudioConfig &config, const kiv::vorl::DataMaster &data);

  kiv::vorl::Cue _audio_config_cue;
  kiv::vorl::Cue _midi_device_cue;

protected:
  void do_pre_sync() override;
  void do_post_sync() override;

private:
  // Rebuilds from every element of the change when their number changed
  // since the last rebuild: applying them again gives the same result, and
  // a reverted session leaves nothing behind.
  void update() const;
  void rebuild_midi_device_arr() const;
  void rebuild_audio_config() const;
  int find_midi_device(const std::string &device_name, const std::string &api_name) const;
  void fire_midi_device(CueType type, const std::string &first, const std::string &second, bool enabled_flag);

  mutable AudioConfig _audio_config;
  AudioConfig _old_audio_config;
  mutable MidiDeviceArr _midi_device_arr;
  // The list as it stood at the last synchronisation: the elements of the
  // change in progress apply to it.
  MidiDeviceArr _synced_midi_device_arr;
  AudioConfig _synced_audio_config;
  mutable std::uint32_t _applied_midi_elem_cnt = 0;
  mutable std::uint32_t _applied_config_elem_cnt = 0;
  kiv::vorl::TxSessionGuard _tx_session_guard;
};

} // namespace kiv::tessor::model
