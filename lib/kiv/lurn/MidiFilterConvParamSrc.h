#pragma once

#include "kiv/lurn/MidiEvent.h"
#include "kiv/mem/ArrayBit.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kiv::lurn {

// k / den for k from 0 to 127, computed at compile time.
constexpr std::array<double, 128> make_midi_div_table(double den) {
  std::array<double, 128> table{};
  for (int k = 0; k < 128; ++k) {
    table[std::size_t(k)] = k / den;
  }
  return table;
}

// Extracts a normalised value (0 to 1) from a MIDI event, with the MIDI
// identity of the note it concerns when there is one. Sources of 14-bit
// controllers, (N)RPNs and bank + program keep state between events.
class MidiFilterConvParamSrc {
public:
  enum Type : int {
    Type_NOTE_CHN = 0,
    Type_NOTE_NOTE,
    Type_NOTE_VELO,
    Type_NOTE_ON_CHN,
    Type_NOTE_ON_NOTE,
    Type_NOTE_ON_VELO,
    Type_NOTE_OFF_CHN,
    Type_NOTE_OFF_NOTE,
    Type_NOTE_OFF_VELO,
    Type_AFTERT,
    Type_CC_7B,
    Type_CC_14B,
    Type_RPN,
    Type_NRPN,
    Type_PC,
    Type_PC_BANK,
    Type_PRESSURE,
    Type_PITCH,
    Type_NBR_ELT
  };

  MidiFilterConvParamSrc();
  MidiFilterConvParamSrc(const MidiFilterConvParamSrc &other) = default;
  MidiFilterConvParamSrc &operator=(const MidiFilterConvParamSrc &other) = default;
  virtual ~MidiFilterConvParamSrc() = default;

  // Bit n of the 16 low bits accepts channel n.
  void set_chn_filter(int mask);
  // -1 keeps the channel, 0 to 15 replaces it.
  void set_chn_alter(int chn);
  void set_type(Type type);
  // The controller (7- and 14-bit, the most significant one) or the 14-bit
  // parameter number of an (N)RPN.
  void set_cc_or_nrpn(int index) { _target_index = index; }
  bool is_stateful() const { return _stateful_flag; }
  // Bit n set: status bytes 0x80 + n × 16 may give a value (or change the
  // source's state); other messages never do.
  int get_status_mask() const { return _status_mask; }
  void clear_buffers();

  // True when a value was produced; midi_id is -1 unless a note is concerned.
  bool process_midi_event(const MidiEvent &evt, std::int32_t &midi_id, double &val);

private:
  bool process_ctrl_event(const MidiEvent &evt, double &val);
  // k / 127 for a data byte and k / 15 for a channel, divided once at
  // compile time: a division per event costs more than the rest of a note
  // source.
  static constexpr std::array<double, 128> DATA_NORM_TABLE = make_midi_div_table(127.0);
  static constexpr std::array<double, 128> CHN_NORM_TABLE = make_midi_div_table(15.0);
  bool handle_xrpn(int ctrl, int d2, int sel_msb, int sel_lsb, double &val);
  double get_select_val_norm() const { return _select_val / 16383.0; }
  static int compute_status_mask(Type type);

  kiv::mem::ArrayBit<16> _chn_flag_arr;
  int _chn_alter = -1;
  Type _type = Type_NOTE_ON_NOTE;
  // Kept with the type: looked at for every event.
  int _status_mask = compute_status_mask(Type_NOTE_ON_NOTE);
  int _target_index = 0;
  bool _stateful_flag = false;
  int _select_val = 0;
  int _select_index = 0;
};

// Inline for the note sources, which the bridge uses for every note; the
// other sources keep state and are handled out of line.
inline bool MidiFilterConvParamSrc::process_midi_event(const MidiEvent &evt, std::int32_t &midi_id, double &val) {
  midi_id = -1;
  const int status = evt._byte_arr[0];
  if ((status & 0x80) == 0 || !_chn_flag_arr.get_bit(status & 0x0F)) {
    return false;
  }
  if (static_cast<unsigned int>(_type) > static_cast<unsigned int>(Type_AFTERT)) {
    return process_ctrl_event(evt, val);
  }
  const int msg = status & 0xF0;
  // Data bytes of untrusted input are kept to 7 bits.
  const int d1 = evt._byte_arr[1] & 0x7F;
  const int d2 = evt._byte_arr[2] & 0x7F;
  bool cond_flag = false;
  switch (_type) {
  case Type_NOTE_CHN:
  case Type_NOTE_NOTE:
  case Type_NOTE_VELO:
    cond_flag = (msg == 0x80 || msg == 0x90);
    break;
  case Type_NOTE_ON_CHN:
  case Type_NOTE_ON_NOTE:
  case Type_NOTE_ON_VELO:
    cond_flag = (msg == 0x90 && d2 > 0);
    break;
  case Type_NOTE_OFF_CHN:
  case Type_NOTE_OFF_NOTE:
  case Type_NOTE_OFF_VELO:
    cond_flag = (msg == 0x80 || (msg == 0x90 && d2 == 0) || (msg == 0xB0 && (d1 == 120 || d1 == 123)));
    break;
  default: // Type_AFTERT
    cond_flag = (msg == 0xA0);
    break;
  }
  if (!cond_flag) {
    return false;
  }
  const int chn = (_chn_alter >= 0) ? _chn_alter : (status & 0x0F);
  switch (_type) {
  case Type_NOTE_CHN:
  case Type_NOTE_ON_CHN:
  case Type_NOTE_OFF_CHN:
    val = CHN_NORM_TABLE[size_t(chn)];
    break;
  case Type_NOTE_NOTE:
  case Type_NOTE_ON_NOTE:
  case Type_NOTE_OFF_NOTE:
    val = DATA_NORM_TABLE[size_t(d1)];
    break;
  default:
    val = DATA_NORM_TABLE[size_t(d2)];
    break;
  }
  midi_id = MidiTools::make_unique_midi_note_id(chn, d1);
  return true;
}

} // namespace kiv::lurn
