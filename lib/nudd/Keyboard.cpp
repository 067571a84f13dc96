#include "nudd/Keyboard.h"

#include "kiv/mem/BitFieldTools.h"

#include <bit>
#include <stdexcept>

namespace nudd {

namespace {

using Tools = kiv::mem::BitFieldTools<std::uint8_t, 3>;

void check_note(int note) {
  if (note < 0 || note >= KeyboardCore::NBR_NOTES) {
    throw std::out_of_range("nudd::KeyboardCore: Note out of range.");
  }
}

void check_range(int first, int last) {
  check_note(first);
  check_note(last);
}

} // namespace

void KeyboardCore::reset() {
  for (auto &b : _byte_arr) {
    b = 0;
  }
}

void KeyboardCore::fill_all() {
  for (auto &b : _byte_arr) {
    b = 0xFF;
  }
}

void KeyboardCore::set_note(int note, bool on_flag) {
  check_note(note);
  const auto gm = Tools::calculate_group_and_mask(note);
  if (on_flag) {
    _byte_arr[gm.group] = std::uint8_t(_byte_arr[gm.group] | gm.mask);
  } else {
    _byte_arr[gm.group] = std::uint8_t(_byte_arr[gm.group] & ~gm.mask);
  }
}

bool KeyboardCore::is_note_on(int note) const {
  check_note(note);
  return Tools::get_bit(_byte_arr, note);
}

int KeyboardCore::get_highest_note() const {
  for (int group = NBR_NOTES / 8 - 1; group >= 0; --group) {
    if (_byte_arr[group] != 0) {
      return group * 8 + 7 - std::countl_zero(_byte_arr[group]);
    }
  }
  return -1;
}

bool KeyboardCore::has_pressed_key() const {
  for (const auto b : _byte_arr) {
    if (b != 0) {
      return true;
    }
  }
  return false;
}

void KeyboardCore::set_cluster_on(int first, int last) {
  check_range(first, last);
  if (last >= first) {
    Tools::activate_range(_byte_arr, first, last - first + 1);
  }
}

void KeyboardCore::set_cluster_off(int first, int last) {
  check_range(first, last);
  for (int note = first; note <= last; ++note) {
    set_note(note, false);
  }
}

int KeyboardCore::get_next_note_on_from(int note) const {
  check_note(note);
  const std::int32_t bit = Tools::get_next_bit_set_from(_byte_arr, note, NBR_NOTES);
  return bit == Tools::NOT_FOUND ? -1 : bit;
}

int KeyboardCore::count() const {
  int n = 0;
  for (const auto b : _byte_arr) {
    n += std::popcount(b);
  }
  return n;
}

bool Keyboard::note_on(int note) {
  const bool added = !_core.is_note_on(note);
  if (added) {
    _core.set_note(note, true);
    ++_count;
  }
  _mono_note = note;
  return added;
}

bool Keyboard::note_off(int note, bool update_flag) {
  const bool held = _core.is_note_on(note);
  if (held) {
    _core.set_note(note, false);
    --_count;
  }
  if (update_flag) {
    _mono_note = _core.get_highest_note();
  }
  return held;
}

void Keyboard::all_notes_on() {
  _core.fill_all();
  _count = KeyboardCore::NBR_NOTES;
  _mono_note = KeyboardCore::NBR_NOTES - 1;
}

void Keyboard::all_notes_off() {
  _core.reset();
  _count = 0;
  _mono_note = -1;
}

void Keyboard::cluster_on(int first, int last) {
  _core.set_cluster_on(first, last);
  update_trig_count();
}

void Keyboard::cluster_off(int first, int last) {
  _core.set_cluster_off(first, last);
  update_trig_count();
  _mono_note = _core.get_highest_note();
}

bool KeyboardState::note_on(int note) {
  const bool added = _kbd.note_on(note);
  if (added) {
    _cur_note = note;
  }
  return added;
}

void KeyboardState::note_off(int note) {
  const bool held = _kbd.note_off(note, true);
  if (held && note == _cur_note) {
    _cur_note = _kbd.find_highest_note_on();
  }
}

} // namespace nudd
