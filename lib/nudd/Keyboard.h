#pragma once

#include <cstdint>

namespace nudd {

// A set of the 128 MIDI notes: bit n of byte n / 8, lowest bit first.
// Notes outside 0..127 are an error of the caller.
class KeyboardCore {
public:
  static constexpr int NBR_NOTES = 128;

  void reset();
  void fill_all();
  void set_note(int note, bool on_flag);
  bool is_note_on(int note) const;
  int get_highest_note() const;
  bool has_pressed_key() const;
  void set_cluster_on(int first, int last);
  void set_cluster_off(int first, int last);
  // The lowest held note at or above note; -1 when none.
  int get_next_note_on_from(int note) const;
  int count() const;

private:
  std::uint8_t _byte_arr[NBR_NOTES / 8] = {};
};

// Held keys with their count and the note a monophonic consumer plays.
class Keyboard {
public:
  // False when the key was held already (only the mono note moves).
  bool note_on(int note);
  // True when the key was held; with update_flag the mono note becomes the
  // highest held one.
  bool note_off(int note, bool update_flag);
  void all_notes_on();
  void all_notes_off();
  bool is_note_on(int note) const { return _core.is_note_on(note); }
  int find_highest_note_on() const { return _core.get_highest_note(); }
  int find_lowest_note_on() const { return _core.get_next_note_on_from(0); }
  int count_notes_on() const { return _core.count(); }
  int get_active_mono_note() const { return _mono_note; }
  bool has_key_pressed() const { return _count > 0; }
  void cluster_on(int first, int last);
  void cluster_off(int first, int last);
  const KeyboardCore &use_core() const { return _core; }

private:
  void update_trig_count() { _count = _core.count(); }

  KeyboardCore _core;
  int _count = 0;
  int _mono_note = -1;
};

class KeyboardStateInterface {
public:
  virtual ~KeyboardStateInterface() = default;
  virtual bool note_on(int note) = 0;
  virtual void note_off(int note) = 0;
  virtual void all_notes_off() = 0;
  virtual int get_cur_note_on() const = 0;
};

// Keys plus the current note: the latest newly pressed key, falling back to
// the highest held one when it is released.
class KeyboardState : public KeyboardStateInterface {
public:
  bool note_on(int note) override;
  void note_off(int note) override;
  void all_notes_off() override { _kbd.all_notes_off(); }
  int get_cur_note_on() const override { return _cur_note; }
  Keyboard &use_keyboard() { return _kbd; }
  const Keyboard &use_keyboard() const { return _kbd; }

private:
  Keyboard _kbd;
  int _cur_note = 60;
};

} // namespace nudd
