#pragma once

#include <cstdint>

namespace nudd {

// Sink of decoded MIDI. Every send answers nonzero when the message was taken
// (consumed or sent) and 0 when it was not; the base implementation takes
// nothing. Channels are 0..15, notes and controllers 0..127; velocities and
// pressures are the MIDI value / 64, pitches and bends in semitones.
class MidiReceiverInterface {
public:
  virtual ~MidiReceiverInterface() = default;

  // Samples from the start of the current block; holds for every following
  // message until the next call.
  void set_time_stamp(std::int32_t time_stamp) { do_set_time_stamp(time_stamp); }
  int send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press_flag) {
    return do_send_midi_note_on(chn, note, pitch, pitch2, velo, press_flag);
  }
  int send_midi_note_off(int chn, int note, float velo) { return do_send_midi_note_off(chn, note, velo); }
  // Polyphonic key pressure.
  int send_midi_velo(int chn, int note, float pressure) { return do_send_midi_velo(chn, note, pressure); }
  int send_midi_pitch_bend(int chn, float bend) { return do_send_midi_pitch_bend(chn, bend); }
  // Program including the bank: bank * 128 + program.
  int send_midi_program_change(int chn, int program) { return do_send_midi_program_change(chn, program); }
  int send_midi_rpn(int chn, int rpn, int val) { return do_send_midi_rpn(chn, rpn, val); }
  int send_midi_nrpn(int chn, int nrpn, int val) { return do_send_midi_nrpn(chn, nrpn, val); }
  int send_midi_cc(int chn, int ctrl, int val) { return do_send_midi_cc(chn, ctrl, val); }
  // Raw channel message; cmd is the status nibble 8..14.
  int send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) { return do_send_midi_chn_cmd(chn, cmd, data_1, data_2); }
  int send_midi_rt_cmd(int status) { return do_send_midi_rt_cmd(status); }
  int send_midi_common_cmd(int status, int data_1, int data_2) { return do_send_midi_common_cmd(status, data_1, data_2); }
  // Passed through unchanged; the framework neither makes nor reads them.
  int send_midi_sys_ex(const std::uint8_t *data_ptr, std::int32_t len) { return do_send_midi_sys_ex(data_ptr, len); }
  int send_midi_reset() { return do_send_midi_reset(); }

protected:
  virtual void do_set_time_stamp(std::int32_t /*time_stamp*/) {}
  virtual int do_send_midi_note_on(int /*chn*/, int /*note*/, float /*pitch*/, float /*pitch2*/, float /*velo*/,
                                   int /*press_flag*/) {
    return 0;
  }
  virtual int do_send_midi_note_off(int /*chn*/, int /*note*/, float /*velo*/) { return 0; }
  virtual int do_send_midi_velo(int /*chn*/, int /*note*/, float /*pressure*/) { return 0; }
  virtual int do_send_midi_pitch_bend(int /*chn*/, float /*bend*/) { return 0; }
  virtual int do_send_midi_program_change(int /*chn*/, int /*program*/) { return 0; }
  virtual int do_send_midi_rpn(int /*chn*/, int /*rpn*/, int /*val*/) { return 0; }
  virtual int do_send_midi_nrpn(int /*chn*/, int /*nrpn*/, int /*val*/) { return 0; }
  virtual int do_send_midi_cc(int /*chn*/, int /*ctrl*/, int /*val*/) { return 0; }
  virtual int do_send_midi_chn_cmd(int /*chn*/, int /*cmd*/, int /*data_1*/, int /*data_2*/) { return 0; }
  virtual int do_send_midi_rt_cmd(int /*status*/) { return 0; }
  virtual int do_send_midi_common_cmd(int /*status*/, int /*data_1*/, int /*data_2*/) { return 0; }
  virtual int do_send_midi_sys_ex(const std::uint8_t * /*data_ptr*/, std::int32_t /*len*/) { return 0; }
  virtual int do_send_midi_reset() { return 0; }
};

} // namespace nudd
