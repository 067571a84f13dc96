#pragma once

#include <cstdint>
#include <string>

namespace kiv::zarn::plat {

// One key going down or up, as the layer reads it from the platform: the
// key's place as a virtual-key number (Win32 numbering, US places), the
// modifiers, the letter the key's first level gives in the current layout
// and the text it types.
struct KeyInput {
  std::uint16_t _vk = 0;    // 0 when the place has no number
  bool _shift_flag = false; // ShiftMask
  bool _alt_flag = false;   // Mod1Mask
  bool _command_flag = false; // ControlMask
  char _level0_char = 0;    // 'a' to 'z' or 'A' to 'Z', else 0
  bool _repeat_flag = false; // a press of a key already down
  std::string _text;        // UTF-8; empty for dead keys and with Alt
};

} // namespace kiv::zarn::plat
