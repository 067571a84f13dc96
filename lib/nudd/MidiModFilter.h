#pragma once

// MIDI modulation filters: each watches the MIDI stream for one kind of
// information and publishes it through its one modulation source as a value
// (0..1, or -1 for a release) with the note it belongs to (-1: none). Sends
// answer 1 when the message was the filter's business, else 0.

#include "nudd/Keyboard.h"
#include "nudd/MidiReceiverInterface.h"
#include "nudd/ModChannel.h"

namespace nudd {

class MidiModFilter : public MidiReceiverInterface, public ModSrcContainerInterface {
public:
  long get_nbr_src() const override { return 1; }
  ModSrc &use_src(long) override { return _src; }
  const ModSrc &use_src(long) const override { return _src; }
  virtual void touch() {}

protected:
  // Stores value and note in the source and tells its destinations.
  void publish(float value, long note);

  ModSrc _src;
};

// Key-related filters: a MIDI channel (-1: all) and a set of accepted notes
// (all by default).
class MidiModFilterKeys : public virtual MidiModFilter {
public:
  MidiModFilterKeys() { _keys_filter.all_notes_on(); }
  void set_midi_channel(int chn) { _chn = chn; }
  void set_keys_filter(const Keyboard &keys) { _keys_filter = keys; }
  bool filter_message(int chn, int note) const;

protected:
  int do_send_midi_note_on(int chn, int note, float, float, float, int) override { return pass(chn, note); }
  int do_send_midi_note_off(int chn, int note, float) override { return pass(chn, note); }
  int do_send_midi_velo(int chn, int note, float) override { return pass(chn, note); }

  int pass(int chn, int note) const { return filter_message(chn, note) ? 1 : 0; }
  void init_keys(const Keyboard *keys_ptr, int chn);

private:
  int _chn = -1;
  Keyboard _keys_filter;
};

class MidiModFilterValue : public virtual MidiModFilter {};

// Key pitch: (chosen note - zero key) * factor. Modes: 0 the current note,
// 1 the lowest held, 2 the highest held, else the message's note.
class MidiModFilterPitch : public MidiModFilterKeys {
public:
  explicit MidiModFilterPitch(const Keyboard *keys_ptr = nullptr, int chn = -1) { init_keys(keys_ptr, chn); }
  void set_zero_mod_key(int note) { _zero_key = note; }
  void set_factor(float factor) { _factor = factor; }
  void set_mode(int mode) { _mode = mode; }
  void set_mod_on_note_off(bool flag) { _mod_on_note_off_flag = flag; }
  float convert_note_to_mod(int note) const { return static_cast<float>(note - _zero_key) * _factor; }
  void update_source(int note, bool force);

protected:
  int do_send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press_flag) override;
  int do_send_midi_note_off(int chn, int note, float velo) override;
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;
  int do_send_midi_reset() override;

private:
  int choose_note(int note) const;

  KeyboardState _kbd;
  int _zero_key = 60;
  float _factor = 1.0f / 48;
  int _mode = 0;
  bool _mod_on_note_off_flag = true;
};

// Velocity of the current note, times the factor.
class MidiModFilterVelo : public MidiModFilterKeys {
public:
  explicit MidiModFilterVelo(const Keyboard *keys_ptr = nullptr, int chn = -1) { init_keys(keys_ptr, chn); }
  void set_factor(float factor) { _factor = factor; }
  float convert_velo_to_mod(float velo) const { return _factor * velo; }
  void update_source(int note) { publish(convert_velo_to_mod(_velo), note); }

protected:
  int do_send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press_flag) override;
  int do_send_midi_note_off(int chn, int note, float velo) override;
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;
  int do_send_midi_reset() override;

private:
  KeyboardState _kbd;
  float _velo = 0;
  float _factor = 1.0f;
};

// Polyphonic key pressure * 0.5.
class MidiModFilterAftertouch : public MidiModFilterKeys {
public:
  explicit MidiModFilterAftertouch(const Keyboard *keys_ptr = nullptr, int chn = -1) { init_keys(keys_ptr, chn); }

protected:
  int do_send_midi_velo(int chn, int note, float pressure) override;
};

// Channel pressure of any channel / 128.
class MidiModFilterChPress : public MidiModFilterValue {
protected:
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;
};

// Raw pitch bend / 16384 (centre 0.5).
class MidiModFilterPitchBend : public MidiModFilterValue {
public:
  explicit MidiModFilterPitchBend(int chn) : _chn(chn) {}

protected:
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;

private:
  int _chn;
};

// One controller / 128.
class MidiModFilterCc7b : public MidiModFilterValue {
public:
  MidiModFilterCc7b(int ctrl, int chn) : _ctrl(ctrl), _chn(chn) {}

protected:
  int do_send_midi_cc(int chn, int ctrl, int val) override;

private:
  int _ctrl;
  int _chn;
};

// A controller pair: (MSB * 128 + LSB) / 16384.
class MidiModFilterCc14b : public MidiModFilterValue {
public:
  MidiModFilterCc14b(int ctrl_msb, int ctrl_lsb, int chn) : _ctrl_msb(ctrl_msb), _ctrl_lsb(ctrl_lsb), _chn(chn) {}
  void update_source() { publish(static_cast<float>(_msb * 128 + _lsb) / 16384.0f, -1); }

protected:
  int do_send_midi_cc(int chn, int ctrl, int val) override;
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;
  int do_send_midi_reset() override;

private:
  int _ctrl_msb;
  int _ctrl_lsb;
  int _chn;
  int _msb = 0;
  int _lsb = 0;
};

class MidiModFilterTrigBase : public virtual MidiModFilter {
public:
  // 0: every note triggers; 1: only the first held key; 2: as 0, and a
  // release that changes the mono note triggers again.
  void set_trig_mode(int mode) { do_set_trig_mode(mode); }
  int get_trig_mode() const { return _trig_mode; }

protected:
  virtual void do_set_trig_mode(int mode) { _trig_mode = mode; }

private:
  int _trig_mode = 0;
};

// Note triggers: the velocity at a note-on, -1 at the release of the last key.
class MidiModFilterTrigVelo : public MidiModFilterTrigBase, public MidiModFilterKeys {
public:
  explicit MidiModFilterTrigVelo(const Keyboard *keys_ptr = nullptr, int chn = -1) { init_keys(keys_ptr, chn); }
  void touch() override;

protected:
  int do_send_midi_note_on(int chn, int note, float pitch, float pitch2, float velo, int press_flag) override;
  int do_send_midi_note_off(int chn, int note, float velo) override;
  int do_send_midi_chn_cmd(int chn, int cmd, int data_1, int data_2) override;

private:
  Keyboard _kbd;
  float _trig_velo = 0;
};

} // namespace nudd
