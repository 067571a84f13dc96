#pragma once

#include "kiv/lurn/MidiEvent.h"
#include "kiv/mem/Array.h"
#include "kiv/mem/ArrayBit.h"

namespace kiv::lurn {

// Decides which raw MIDI events reach the plug-in as they are, and may move
// voice messages to another channel. Passes everything until a set-up call
// clears the bypass.
class MidiFilterTrans {
public:
  enum Categ : int {
    Categ_VOICE = 0,
    Categ_COMMON = 1,
    Categ_RT = 2,
    Categ_NBR_ELT = 3,
  };
  enum VoiceMsg : int {
    VoiceMsg_NOTE_ON = 0,
    VoiceMsg_NOTE_OFF,
    VoiceMsg_AFTERT,
    VoiceMsg_CC,
    VoiceMsg_PC_SIMPLE,
    VoiceMsg_PC_BANK,
    VoiceMsg_PRESSURE,
    VoiceMsg_PITCH,
    VoiceMsg_NBR_ELT
  };
  // [_beg; _end[ of bank × 128 + program.
  struct PcRange {
    int _beg = 0;
    int _end = 0;
  };

  static constexpr int MAX_NBR_PC_RANGES = 4;

  MidiFilterTrans();
  MidiFilterTrans(const MidiFilterTrans &other) = default;
  MidiFilterTrans &operator=(const MidiFilterTrans &other) = default;
  virtual ~MidiFilterTrans() = default;

  void set_all() { _bypass_flag = true; }
  void set_chn_filter(int mask);
  // 0 to 15 rewrites the channel of voice messages; anything else keeps it.
  void set_chn_alter(int chn);
  void add_categ(Categ categ);
  void set_voice_msg_all() { _all_voice_flag = true; }
  void add_voice_msg(VoiceMsg msg);
  void set_note_on_all() { _all_note_on_flag = true; }
  void set_note_off_all() { _all_note_off_flag = true; }
  void set_aftertouch_all() { _all_aftert_flag = true; }
  void set_cc_all() { _all_cc_flag = true; }
  void set_pc_bank_all();
  void add_note_on_range(int first, int count) { add_range(_note_on_flag_arr, first, count); }
  void add_note_off_range(int first, int count) { add_range(_note_off_flag_arr, first, count); }
  void add_aftertouch_range(int first, int count) { add_range(_aftert_flag_arr, first, count); }
  void add_cc_range(int first, int count) { add_range(_cc_flag_arr, first, count); }
  // At most MAX_NBR_PC_RANGES; a further range is ignored with an error line.
  void add_pc_bank_range(int first, int count);
  void clear_note_on();
  void clear_note_off();
  void clear_aftertouch();
  void clear_cc();
  void clear_pc_bank();
  void clear_voice_msg();
  void clear_all();
  void clear_buffers();

  static bool has_sysex_end(const MidiEvent &evt);
  // True when the event passes; may rewrite its channel.
  bool process_event(MidiEvent &evt);

private:
  static void add_range(kiv::mem::ArrayBit<128> &bit_arr, int first, int count);
  void clear_selective();
  bool filter_voice_cmd(const MidiEvent &evt);

  bool _bypass_flag = true;
  bool _all_voice_flag = true;
  kiv::mem::ArrayBit<Categ_NBR_ELT> _categ_flag_arr;
  kiv::mem::ArrayBit<VoiceMsg_NBR_ELT> _voice_flag_arr;
  kiv::mem::ArrayBit<16> _chn_flag_arr;
  int _chn_alter = -1;
  bool _all_note_off_flag = true;
  kiv::mem::ArrayBit<128> _note_off_flag_arr;
  bool _all_note_on_flag = true;
  kiv::mem::ArrayBit<128> _note_on_flag_arr;
  bool _all_aftert_flag = true;
  kiv::mem::ArrayBit<128> _aftert_flag_arr;
  bool _all_cc_flag = true;
  kiv::mem::ArrayBit<128> _cc_flag_arr;
  int _nbr_pc_ranges = 1;
  kiv::mem::Array<PcRange, MAX_NBR_PC_RANGES> _pc_range_arr;
  bool _sysex_flag = false;
  int _bank = 0;
};

} // namespace kiv::lurn
