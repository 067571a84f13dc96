#pragma once

#include "kiv/sys/Guid.h"

#include <cstdint>
#include <list>

namespace kiv::tessor::model {

class PatternInstance;
class Sample;

// The material of one recorded plug-in after a recording pass; the last
// two pointers are what adding it created in the receiving replica.
class RecordingInfo {
public:
  // One recorded note.
  struct NoteData {
    double _position = 0.0;
    double _duration = 0.0;
    std::int64_t _index = 0;
    double _velocity = 0.0;
  };

  RecordingInfo() { _sample_id.generate(); }
  virtual ~RecordingInfo() = default;

  bool is_audio() const { return _sample_id != kiv::sys::Guid(); }

  double _rec_position = 0.0;
  double _position = 0.0;
  double _duration = 0.0;
  std::int64_t _plugin_ref = 0;
  std::int64_t _track_ref = 0;
  // The null identifier for keyboard recordings.
  kiv::sys::Guid _sample_id;
  double _sample_position = 0.0;
  double _sample_duration = 0.0;
  std::list<NoteData> _note_raw_data_list;
  Sample *_sample_ptr = nullptr;
  PatternInstance *_pattern_instance_ptr = nullptr;
};

} // namespace kiv::tessor::model
