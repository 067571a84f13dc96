#pragma once

#include "nudd/MidiInCcMixin.h"

struct VstMidiEvent;

namespace nudd {

// The host's MIDI stream as an input device; active while it is the
// selected input.
class Vst2MidiIn : public MidiInCcMixin {
public:
  int connect() override {
    _active_flag = true;
    return 0;
  }
  int disconnect() override {
    _active_flag = false;
    return 0;
  }
  bool is_active() const { return _active_flag; }
  void start_new_block() { reset_time_stamp(0); }
  // Stamps the client with the event's frame offset, then decodes it.
  void process_midi_event(const VstMidiEvent &event);
  void play_note(int chn, int note, int velo, double detune) { use_channel(chn).midi_note_on(note, velo, detune); }
  void stop_note(int chn, int note, int velo) { use_channel(chn).midi_note_off(note, velo); }

  void process_pre() override {}
  void process_post() override {}

protected:
  void do_reset_time_stamp(std::int32_t /*time_stamp*/) override {}

private:
  bool _active_flag = false;
};

} // namespace nudd
