#pragma once

// Channel record (28 bytes, big-endian):
//
//   offset  size  field
//   0       4     version, written as 1; 0 means "ignore the record"
//   4       4     channel index (written, not read back)
//   8       4     program (bank * 128 + program)
//   12      2     bank
//   14      1     sustain (nonzero = down)
//   15      1     sostenuto (nonzero = down)
//   16      2     RPN number
//   18      2     NRPN number
//   20      2     tuning value (MSB - 64 = semitones, LSB = hundredths)
//   22      2     bend range value (MSB = semitones, LSB = hundredths)
//   24      4     pitch bend, IEEE single, semitones
//
// Note sets, NRPN values and the data entry type are not stored.

#include "basic/SerializableInterface.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace nudd {

class MidiReceiverInterface;

// One MIDI channel of an input: turns raw channel messages into receiver
// calls in musical units, holds note-offs back under the sustain and
// sostenuto pedals and decodes RPN/NRPN data entry.
class MidiChannelState : public basic::SerializableInterface {
public:
  static constexpr int RECORD_SIZE = 28;
  static constexpr int NBR_NRPN = 2048;
  static constexpr int NULL_RPN = 0x3FFF;
  enum DataEntryType { DataEntry_RPN = 0, DataEntry_NRPN = 1 };

  static std::int32_t get_max_size() { return RECORD_SIZE; }

  // Binds to a client (may be null) and channel, and resets everything.
  int init(MidiReceiverInterface *client_ptr, int chn);
  // Forgets client and channel.
  void restore();

  void midi_note_on(int note, int velo, double detune);
  void midi_note_off(int note, int velo);
  void set_aftertouch(int note, int pressure);
  void set_chn_pressure(int val);
  void set_program(int program);
  void set_bank_lsb(int val);
  void set_bank_msb(int val);
  void set_pitch_bend(int lsb, int msb);
  void set_pitch_bend_range(int lsb, int msb);
  // Pedals, then the raw message to the client.
  void transmit_channel_command(int cmd, int data_1, int data_2);

  void set_rpn_id_lsb(int val);
  void set_rpn_id_msb(int val);
  void set_nrpn_id_lsb(int val);
  void set_nrpn_id_msb(int val);
  void set_xrpn_lsb(int val);
  void set_xrpn_msb(int val);
  DataEntryType get_data_entry_type() const { return _data_entry_type; }
  int get_rpn_id() const { return _rpn_id; }
  int get_nrpn_id() const { return _nrpn_id; }
  int get_rpn_val() const;
  int get_nrpn_val() const;
  void rpn_reset();

  int get_bank() const { return _bank; }
  int get_program() const { return _program; }
  bool is_sustain() const { return _sustain; }
  bool is_sostenuto() const { return _sostenuto; }
  double get_pitch_bend() const { return _pitch_bend; }
  double get_pitch_bend_range() const { return _bend_range; }
  // Channel tuning in semitones.
  double get_pitch_modifier() const { return _tuning_offset; }
  int get_bend_range_val() const { return _bend_range_val; }
  int get_tuning_val() const { return _tuning_val; }

  void update_note_off_filter();
  // True when the note-off may go through now; else it is held back.
  bool filter_note_off(int note);
  void send_delayed_notes_off();

protected:
  int do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) override;
  int do_write_to_memory(std::uint8_t *ptr) const override;
  std::int32_t do_get_object_size() const override { return RECORD_SIZE; }

private:
  using NoteSet = std::bitset<128>;

  void update_bend_range();
  void update_tuning();
  void reset_xrpn();

  MidiReceiverInterface *_client_ptr = nullptr;
  int _chn = -1;
  NoteSet _keys_down;
  NoteSet _hold_filter;
  NoteSet _delayed_off;
  bool _sustain = false;
  bool _sostenuto = false;
  int _bank = -1;
  int _program = -1;
  int _rpn_id = -1;
  int _bend_range_val = -1;
  int _tuning_val = -1;
  int _nrpn_id = -1;
  std::vector<std::int16_t> _nrpn_val_arr;
  DataEntryType _data_entry_type = DataEntry_RPN;
  double _pitch_bend = 0;
  double _bend_range = 0;
  double _bend_step = 0;
  double _tuning_offset = 0;
};

} // namespace nudd
