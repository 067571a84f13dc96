#pragma once

#include "basic/SerializableInterface.h"
#include "nudd/MidiDevInterface.h"

#include <cstdint>

namespace nudd {

// A MIDI input device: decodes raw messages for the manager's MIDI client.
// Its serialisable view is the input's state record.
class MidiInInterface : public MidiDevInterface, public basic::SerializableInterface {
public:
  void reset_time_stamp(std::int32_t time_stamp) { do_reset_time_stamp(time_stamp); }
  // Every channel's bend range, in semitones.
  void set_pitch_bend_range(float semitones) { do_set_pitch_bend_range(semitones); }
  double get_pitch_bend_range(int chn) const { return do_get_pitch_bend_range(chn); }

protected:
  virtual void do_reset_time_stamp(std::int32_t time_stamp) = 0;
  virtual void do_set_pitch_bend_range(float semitones) = 0;
  virtual double do_get_pitch_bend_range(int chn) const = 0;
};

} // namespace nudd
