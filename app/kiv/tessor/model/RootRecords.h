#pragma once

// The records the root's signals carry (nested in Root under these names).
// Each writes itself to a binary stream and reads itself back, returning 0
// or the stream's Err_EOS (-3994) as each says. Byte layout, big-endian:
//
// | record            | fields, in order                                          |
// |-------------------|-----------------------------------------------------------|
// | SnapshotData      | text timestamp, text username, text description,          |
// |                   | byte block preview (uint32 count, bytes)                  |
// | SnapshotDataList  | text timestamp, sequence of SnapshotData                  |
// | SignData          | text key, text url, sequence of texts (header lines)      |
// | SigMeterKey       | uint8 type, int64 ref, int32 pin                          |
// | SigMeterVal       | sequence of float (one per channel)                       |
// | MidiEvent         | 4 bytes as they are, int32 device index                   |
// | AudioEngineRTInfo | double position, bool jump, map of SigMeterKey to          |
// |                   | SigMeterVal, map of int64 to MidiEvent, sequence of        |
// |                   | PluginParamDetails                                        |
//
// A sequence (and a map) is a uint32 count, then the elements (map entries
// key then value, keys ascending). A count is checked against the bytes left
// before anything is allocated for it; lists grow one whole element at a time. SignData's url and header lines are
// credentials: never logged.

#include "kiv/tessor/model/ParamDetails.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model::root {

struct SnapshotData {
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // The preview's code; a preview that cannot be read stays empty.
  int read(kiv::util::BinaryStreamInput &stream);

  std::string _timestamp;
  std::string _username;
  std::string _description;
  std::vector<std::uint8_t> _preview;
};

struct SnapshotDataList {
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  int read(kiv::util::BinaryStreamInput &stream);

  std::string _timestamp;
  std::list<SnapshotData> _list;
};

struct SignData {
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  int read(kiv::util::BinaryStreamInput &stream);

  std::string _key;
  std::string _url;
  std::list<std::string> _header_list;
};

struct SigMeterKey {
  enum Type : std::uint8_t {
    Type_AUDIO_INPUT = 0, // ref 0, pin: the input's number
    Type_RACK = 1,        // ref: the rack
    Type_PLUGIN = 2,      // ref: the plug-in, pin: its pin
  };
  // By type, then reference, then pin.
  bool operator<(const SigMeterKey &other) const;
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  int read(kiv::util::BinaryStreamInput &stream);

  Type _type;
  std::int64_t _ref;
  std::int32_t _pin_nbr;
};

struct SigMeterVal {
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Appends; a count beyond the bytes left adds nothing (Err_EOS).
  int read(kiv::util::BinaryStreamInput &stream);

  std::vector<float> _max_val_arr;
};

struct MidiEvent {
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // Always 0; bytes that are not there leave the event as it was.
  int read(kiv::util::BinaryStreamInput &stream);

  std::uint8_t _data[4] = {0, 0, 0, 0};
  std::int32_t _dev_index = -1;
};

struct AudioEngineRTInfo {
  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  int read(kiv::util::BinaryStreamInput &stream);

  double _playhead_pos = 0.0;
  bool _playhead_jump_flag = false;
  std::map<SigMeterKey, SigMeterVal> _sig_meter_map;
  std::map<std::int64_t, MidiEvent> _midi_event_map;
  std::list<PluginParamDetails> _plugin_param_details_list;
};

} // namespace kiv::tessor::model::root
