#pragma once

// The material of one recorded plug-in after a recording pass: an element
// of root signal 6. Big-endian, in this order (the two references the
// reverse of their declaration):
//
// | field                     | wire                                        |
// |---------------------------|---------------------------------------------|
// | _rec_position, _position, | double x 3                                  |
// | _duration                 |                                             |
// | _track_ref, _plugin_ref   | int64, int64                                |
// | _sample_id                | 16 bytes, no count                          |
// | _sample_position,         | double, double                              |
// | _sample_duration          |                                             |
// | _note_raw_data_list       | uint32 count, NoteKbd::RawData (28 bytes)   |
// | _curve_raw_data_list      | uint32 count, AutomationCurve::RawData      |
// | _midi_event_raw_data_list | uint32 count, MidiEvent::RawData (12 bytes) |

#include "kiv/sys/Guid.h"
#include "kiv/tessor/model/AutomationCurve.h"
#include "kiv/tessor/model/MidiEvent.h"
#include "kiv/tessor/model/NoteKbd.h"

#include <cstdint>
#include <list>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::tessor::model {

class PatternInstance;
class Sample;

// The last three fields are what adding it made in the receiving replica;
// they do not travel.
class RecordingInfo {
public:
  RecordingInfo() { _sample_id.generate(); }
  virtual ~RecordingInfo() = default;

  bool is_audio() const { return _sample_id != kiv::sys::Guid(); }

  void write(kiv::util::BinaryStreamOutputBase &stream) const;
  // 0 whatever happens: a field the stream cannot supply keeps its value;
  // list elements read before a failure stay.
  int read(kiv::util::BinaryStreamInput &stream);
  // The same reads; the first failure's code (Err_EOS), for receivers that
  // drop a payload cut short.
  int read_checked(kiv::util::BinaryStreamInput &stream);

  double _rec_position = 0.0;
  double _position = 0.0; // never after _rec_position
  double _duration = 0.0;
  std::int64_t _plugin_ref = 0;
  std::int64_t _track_ref = 0;
  // The null identifier for keyboard recordings.
  kiv::sys::Guid _sample_id;
  double _sample_position = 0.0;
  double _sample_duration = 0.0;
  std::list<NoteKbd::RawData> _note_raw_data_list;
  std::list<AutomationCurve::RawData> _curve_raw_data_list;
  std::list<MidiEvent::RawData> _midi_event_raw_data_list;
  std::int64_t _sample_ref = 0;
  Sample *_sample_ptr = nullptr;
  PatternInstance *_pattern_instance_ptr = nullptr;
};

} // namespace kiv::tessor::model
