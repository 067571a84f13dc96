#pragma once

#include "nudd/MidiInChn.h"

namespace nudd {

// Decoding shared by every input: channel messages to the channel states,
// controllers through (N)RPN selection to the client and the bindings.
class MidiInCcMixin : public MidiInChn {
public:
  // One raw message; status bytes of 0xF0 and up are ignored, data bytes
  // are masked to seven bits. detune in semitones.
  void process_midi_msg(int status, int data_1, int data_2, double detune);
  void process_control_change(int chn, int ctrl, int val);

protected:
  // Learn, then the bound parameter.
  virtual void control_change_2_param(int ctrl_id, int val);
};

} // namespace nudd
