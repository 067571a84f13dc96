#pragma once

#include "kiv/lurn/MidiEvent.h"
#include "kiv/mem/ArrayBit.h"

#include <cstdint>

namespace kiv::lurn {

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

} // namespace kiv::lurn
