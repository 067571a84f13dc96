#pragma once

#include "kiv/util/SingletonBase.h"
#include "kiv/zarn/plat/Accel.h"

#include <cstdint>
#include <map>
#include <string>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::zarn {

namespace plat {
struct KeyInput;
}

// Keys by their place on a US keyboard, row by row.
enum KeyCode : std::int32_t {
  KeyCode_UNKNOWN = -1,
  KeyCode_RETURN = 0,
  KeyCode_ESCAPE,
  KeyCode_TAB,
  KeyCode_SPACE,
  KeyCode_BACKSPACE,
  KeyCode_DEL,
  KeyCode_NUMERIC_KEYPAD_PLUS_SIGN,
  KeyCode_NUMERIC_KEYPAD_MINUS_SIGN,
  KeyCode_NUMERIC_KEYPAD_MULTIPLY_SIGN,
  KeyCode_NUMERIC_KEYPAD_DIVIDE_SIGN,
  KeyCode_NUMERIC_KEYPAD_PERIOD,
  KeyCode_NUMERIC_KEYPAD_0,
  KeyCode_NUMERIC_KEYPAD_1,
  KeyCode_NUMERIC_KEYPAD_2,
  KeyCode_NUMERIC_KEYPAD_3,
  KeyCode_NUMERIC_KEYPAD_4,
  KeyCode_NUMERIC_KEYPAD_5,
  KeyCode_NUMERIC_KEYPAD_6,
  KeyCode_NUMERIC_KEYPAD_7,
  KeyCode_NUMERIC_KEYPAD_8,
  KeyCode_NUMERIC_KEYPAD_9,
  KeyCode_PAGE_UP,
  KeyCode_PAGE_DOWN,
  KeyCode_HOME,
  KeyCode_END,
  KeyCode_LEFT_ARROW,
  KeyCode_RIGHT_ARROW,
  KeyCode_DOWN_ARROW,
  KeyCode_UP_ARROW,
  KeyCode_F1,
  KeyCode_F2,
  KeyCode_F3,
  KeyCode_F4,
  KeyCode_F5,
  KeyCode_F6,
  KeyCode_F7,
  KeyCode_F8,
  KeyCode_F9,
  KeyCode_F10,
  KeyCode_F11,
  KeyCode_F12,
  KeyCode_F13,
  KeyCode_F14,
  KeyCode_F15,
  KeyCode_F16,
  KeyCode_F17,
  KeyCode_F18,
  KeyCode_F19,
  KeyCode_F20,
  KeyCode_Q,
  KeyCode_W,
  KeyCode_E,
  KeyCode_R,
  KeyCode_T,
  KeyCode_Y,
  KeyCode_U,
  KeyCode_I,
  KeyCode_O,
  KeyCode_P,
  KeyCode_BRACKET_LEFT,
  KeyCode_BRACKET_RIGHT,
  KeyCode_A,
  KeyCode_S,
  KeyCode_D,
  KeyCode_F,
  KeyCode_G,
  KeyCode_H,
  KeyCode_J,
  KeyCode_K,
  KeyCode_L,
  KeyCode_SEMICOLON,
  KeyCode_QUOTE,
  KeyCode_BACKSLASH,
  KeyCode_Z,
  KeyCode_X,
  KeyCode_C,
  KeyCode_V,
  KeyCode_B,
  KeyCode_N,
  KeyCode_M,
  KeyCode_COMMA,
  KeyCode_PERIOD,
  KeyCode_SLASH,
  KeyCode_SECTION,
  KeyCode_1,
  KeyCode_2,
  KeyCode_3,
  KeyCode_4,
  KeyCode_5,
  KeyCode_6,
  KeyCode_7,
  KeyCode_8,
  KeyCode_9,
  KeyCode_0,
  KeyCode_MINUS,
  KeyCode_EQUAL,
  KeyCode_NBR_ELT // the number of key codes, not a key
};

// A letter; 'A' + value is its capital.
enum KeyChar : std::int32_t {
  KeyChar_NONE = -1,
  KeyChar_A = 0,
  KeyChar_B,
  KeyChar_C,
  KeyChar_D,
  KeyChar_E,
  KeyChar_F,
  KeyChar_G,
  KeyChar_H,
  KeyChar_I,
  KeyChar_J,
  KeyChar_K,
  KeyChar_L,
  KeyChar_M,
  KeyChar_N,
  KeyChar_O,
  KeyChar_P,
  KeyChar_Q,
  KeyChar_R,
  KeyChar_S,
  KeyChar_T,
  KeyChar_U,
  KeyChar_V,
  KeyChar_W,
  KeyChar_X,
  KeyChar_Y,
  KeyChar_Z,
};

// One keyboard key as the program sees it: a code (a place of the keyboard),
// a letter, or both, with Shift, Alt and Command (the Ctrl key). Shortcuts
// in code carry one of the two; keys read from the keyboard carry both, and
// comparison looks at what the right operand carries.
class Key {
public:
  static const Key None;
  static const Key Shift;
  static const Key Alt;
  static const Key Command;

  Key() = default;
  explicit Key(KeyCode code) : _key_code(code) {}
  explicit Key(KeyChar c) : _key_char(c) {}
  // The key of one keyboard message of the platform layer.
  explicit Key(const plat::KeyInput &input);
  Key(const Key &) = default;
  Key &operator=(const Key &) = default;
  virtual ~Key() = default;

  KeyCode get_key_code() const { return _key_code; }
  KeyChar get_key_char() const { return _key_char; }
  bool has_shift_modifier() const { return _shift_flag; }
  bool has_alt_modifier() const { return _alt_flag; }
  bool has_command_modifier() const { return _command_flag; }
  // The same code and character with these modifier flags.
  Key with_modifiers(bool shift_flag, bool alt_flag, bool command_flag) const {
    Key key(*this);
    key._shift_flag = shift_flag;
    key._alt_flag = alt_flag;
    key._command_flag = command_flag;
    return key;
  }

  bool operator==(const Key &rhs) const;
  bool operator!=(const Key &rhs) const { return !(*this == rhs); }
  bool operator<(const Key &rhs) const;

  // At most one character, from the US layout; false (text empty) for none.
  bool to_utf_8(std::string &text) const;
  void to_menu_modifier(plat::ACCEL &accel, std::string &text) const;
  // The accelerator and the label of a menu item ("Ctrl+Shift+S").
  bool to_menu_info(plat::ACCEL &accel, std::string &text) const;

  // 11 bytes: the three flags, then code and character as signed 32-bit.
  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // Each field is stored only when its own read succeeded; the result of
  // the last read (0 or the stream's code).
  int read(kiv::util::BinaryStreamInput &in);
  void trace() const;

private:
  friend Key operator+(const Key &lhs, const Key &rhs);

  Key(bool shift_flag, bool alt_flag, bool command_flag)
      : _shift_flag(shift_flag), _alt_flag(alt_flag), _command_flag(command_flag) {}

  bool _shift_flag = false;
  bool _alt_flag = false;
  bool _command_flag = false;
  KeyCode _key_code = KeyCode_UNKNOWN;
  KeyChar _key_char = KeyChar_NONE;
};

// Flags of both; code and character of lhs when it has either, else of rhs.
Key operator+(const Key &lhs, const Key &rhs);

// Virtual-key numbers (the Win32 numbering the layer keeps) of the key codes
// and back.
class Key_KeyMap : public kiv::util::SingletonBase<Key_KeyMap> {
public:
  static const std::uint16_t _scan_code_arr[KeyCode_NBR_ELT];

  ~Key_KeyMap() { _scan_code_map.clear(); }
  // KeyCode_UNKNOWN for a number that is no key of the table.
  KeyCode find(std::uint16_t vk) const;

private:
  friend class kiv::util::SingletonBase<Key_KeyMap>;
  Key_KeyMap();

  std::map<std::uint16_t, KeyCode> _scan_code_map;
};

} // namespace kiv::zarn
