#include "kiv/zarn/Key.h"

#include "kiv/odbg/Debugger.h"
#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/zarn/plat/KeyInput.h"

namespace kiv::zarn {

const Key Key::None(false, false, false);
const Key Key::Shift(true, false, false);
const Key Key::Alt(false, true, false);
const Key Key::Command(false, false, true);

const std::uint16_t Key_KeyMap::_scan_code_arr[KeyCode_NBR_ELT] = {
    0x0D, 0x1B, 0x09, 0x20, 0x08, 0x2E,                         // RETURN … DEL
    0x6B, 0x6D, 0x6A, 0x6F, 0x6E,                               // keypad signs
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, // keypad digits
    0x21, 0x22, 0x24, 0x23,                                     // PAGE_UP … END
    0x25, 0x27, 0x28, 0x26,                                     // arrows
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, // F1 … F10
    0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x83, // F11 … F20
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0xDB, 0xDD,
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0xBA, 0xDE, 0xDC,
    'Z', 'X', 'C', 'V', 'B', 'N', 'M', 0xBC, 0xBE, 0xBF,
    0xC0,                                                       // SECTION
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    0xBD, 0xBB,                                                 // MINUS, EQUAL
};

Key_KeyMap::Key_KeyMap() {
  for (int i = 0; i < KeyCode_NBR_ELT; ++i) {
    _scan_code_map[_scan_code_arr[i]] = KeyCode(i);
  }
}

KeyCode Key_KeyMap::find(std::uint16_t vk) const {
  const auto it = _scan_code_map.find(vk);
  return it == _scan_code_map.end() ? KeyCode_UNKNOWN : it->second;
}

namespace {

// What each place types on the US layout without modifiers (0 for nothing).
char us_char(KeyCode code) {
  static const char arr[KeyCode_NBR_ELT] = {
      0x0D, 0x1B, 0x09, ' ', 0x08, 0,                     //
      '+', '-', '*', '/', '.',                            //
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                       // keypad digits type through Num Lock only
      0, 0, 0, 0, 0, 0, 0, 0,                             //
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
      'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', '[', ']', //
      'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', ';', '\'', '\\', //
      'Z', 'X', 'C', 'V', 'B', 'N', 'M', ',', '.', '/',   //
      '`',                                                //
      '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',   //
      '-', '=',
  };
  return arr[code];
}

struct MenuName {
  const char *name_0;
  std::uint16_t accel_vk; // the place's number read back from its scan code
};

// The US key names of the places (read without the extended-key bit, so the
// cursor block names its keypad twins) and the number their scan code maps
// back to.
MenuName us_menu_name(KeyCode code) {
  static const MenuName arr[KeyCode_NBR_ELT] = {
      {"Enter", 0x0D}, {"Esc", 0x1B}, {"Tab", 0x09}, {"Space", 0x20}, {"Backspace", 0x08}, {"Num Del", 0x2E},
      {"Num +", 0x6B}, {"Num -", 0x6D}, {"Num *", 0x6A}, {"/", 0xBF}, {"Num Del", 0x2E},
      {"Num 0", 0x2D}, {"Num 1", 0x23}, {"Num 2", 0x28}, {"Num 3", 0x22}, {"Num 4", 0x25},
      {"Num 5", 0x0C}, {"Num 6", 0x27}, {"Num 7", 0x24}, {"Num 8", 0x26}, {"Num 9", 0x21},
      {"Num 9", 0x21}, {"Num 3", 0x22}, {"Num 7", 0x24}, {"Num 1", 0x23},
      {"Num 4", 0x25}, {"Num 6", 0x27}, {"Num 2", 0x28}, {"Num 8", 0x26},
      {"F1", 0x70}, {"F2", 0x71}, {"F3", 0x72}, {"F4", 0x73}, {"F5", 0x74}, {"F6", 0x75}, {"F7", 0x76},
      {"F8", 0x77}, {"F9", 0x78}, {"F10", 0x79}, {"F11", 0x7A}, {"F12", 0x7B}, {"F13", 0x7C}, {"F14", 0x7D},
      {"F15", 0x7E}, {"F16", 0x7F}, {"F17", 0x80}, {"F18", 0x81}, {"F19", 0x82}, {"F20", 0x83},
      {"Q", 'Q'}, {"W", 'W'}, {"E", 'E'}, {"R", 'R'}, {"T", 'T'}, {"Y", 'Y'}, {"U", 'U'}, {"I", 'I'},
      {"O", 'O'}, {"P", 'P'}, {"[", 0xDB}, {"]", 0xDD},
      {"A", 'A'}, {"S", 'S'}, {"D", 'D'}, {"F", 'F'}, {"G", 'G'}, {"H", 'H'}, {"J", 'J'}, {"K", 'K'},
      {"L", 'L'}, {";", 0xBA}, {"'", 0xDE}, {"\\", 0xDC},
      {"Z", 'Z'}, {"X", 'X'}, {"C", 'C'}, {"V", 'V'}, {"B", 'B'}, {"N", 'N'}, {"M", 'M'},
      {",", 0xBC}, {".", 0xBE}, {"/", 0xBF},
      {"`", 0xC0},
      {"1", '1'}, {"2", '2'}, {"3", '3'}, {"4", '4'}, {"5", '5'}, {"6", '6'}, {"7", '7'}, {"8", '8'},
      {"9", '9'}, {"0", '0'},
      {"-", 0xBD}, {"=", 0xBB},
  };
  return arr[code];
}

bool is_key_code(KeyCode code) { return code >= 0 && code < KeyCode_NBR_ELT; }
bool is_key_char(KeyChar c) { return c >= KeyChar_A && c <= KeyChar_Z; }

} // namespace

Key::Key(const plat::KeyInput &input)
    : _shift_flag(input._shift_flag), _alt_flag(input._alt_flag), _command_flag(input._command_flag),
      _key_code(Key_KeyMap::use_instance().find(input._vk)) {
  const char c = input._level0_char;
  if (c >= 'a' && c <= 'z') {
    _key_char = KeyChar(c - 'a');
  } else if (c >= 'A' && c <= 'Z') {
    _key_char = KeyChar(c - 'A');
  }
}

Key operator+(const Key &lhs, const Key &rhs) {
  Key key(lhs._shift_flag || rhs._shift_flag, lhs._alt_flag || rhs._alt_flag, lhs._command_flag || rhs._command_flag);
  if (lhs._key_code != KeyCode_UNKNOWN) {
    key._key_code = lhs._key_code;
    key._key_char = lhs._key_char;
  } else if (lhs._key_char != KeyChar_NONE) {
    key._key_char = lhs._key_char;
  } else {
    key._key_code = rhs._key_code;
    key._key_char = rhs._key_char;
  }
  return key;
}

bool Key::operator==(const Key &rhs) const {
  const bool flags_flag =
      _shift_flag == rhs._shift_flag && _alt_flag == rhs._alt_flag && _command_flag == rhs._command_flag;
  if (!flags_flag) {
    return false;
  }
  if (rhs._key_char != KeyChar_NONE) {
    return _key_char == rhs._key_char;
  }
  if (rhs._key_code != KeyCode_UNKNOWN) {
    return _key_code == rhs._key_code;
  }
  return _key_code == KeyCode_UNKNOWN && _key_char == KeyChar_NONE;
}

bool Key::operator<(const Key &rhs) const {
  if (rhs._key_char != KeyChar_NONE && _key_char != rhs._key_char) {
    return _key_char < rhs._key_char;
  }
  if (_key_code != rhs._key_code) {
    return _key_code < rhs._key_code;
  }
  if (_shift_flag != rhs._shift_flag) {
    return rhs._shift_flag;
  }
  if (_alt_flag != rhs._alt_flag) {
    return rhs._alt_flag;
  }
  if (_command_flag != rhs._command_flag) {
    return rhs._command_flag;
  }
  return false;
}

bool Key::to_utf_8(std::string &text) const {
  text.clear();
  if (is_key_char(_key_char)) {
    if (_command_flag || _alt_flag) {
      return false;
    }
    text.push_back(char((_shift_flag ? 'A' : 'a') + _key_char));
    return true;
  }
  if (is_key_code(_key_code)) {
    const char c = us_char(_key_code);
    if (c == 0) {
      return false;
    }
    text.push_back(c);
    return true;
  }
  return false;
}

void Key::to_menu_modifier(plat::ACCEL &accel, std::string &text) const {
  accel.fVirt = plat::FVIRTKEY;
  text.clear();
  if (_command_flag) {
    accel.fVirt |= plat::FCONTROL;
    text += "Ctrl+";
  }
  if (_alt_flag) {
    accel.fVirt |= plat::FALT;
    text += "Alt+";
  }
  if (_shift_flag) {
    accel.fVirt |= plat::FSHIFT;
    text += "Shift+";
  }
}

bool Key::to_menu_info(plat::ACCEL &accel, std::string &text) const {
  text.clear();
  if (is_key_char(_key_char)) {
    to_menu_modifier(accel, text);
    accel.key = std::uint16_t('A' + _key_char);
    text.push_back(char('A' + _key_char));
    return true;
  }
  if (!is_key_code(_key_code)) {
    return false;
  }
  const MenuName name = us_menu_name(_key_code);
  to_menu_modifier(accel, text);
  accel.key = name.accel_vk;
  text += name.name_0;
  if (name.name_0[0] == '&') {
    text.push_back('&');
  }
  return true;
}

void Key::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(_shift_flag);
  out.write(_alt_flag);
  out.write(_command_flag);
  out.write(std::int32_t(_key_code));
  out.write(std::int32_t(_key_char));
}

int Key::read(kiv::util::BinaryStreamInput &in) {
  in.read(_shift_flag);
  in.read(_alt_flag);
  in.read(_command_flag);
  in.read_int32(_key_code);
  return in.read_int32(_key_char);
}

void Key::trace() const {
  const std::string letter = is_key_char(_key_char) ? std::string(1, char('A' + _key_char)) : std::string("*");
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "%1% %2% %3% %4% %5%", _shift_flag ? "Shift" : "", _alt_flag ? "Alt" : "",
          _command_flag ? "Command" : "", "", letter.c_str());
}

} // namespace kiv::zarn
