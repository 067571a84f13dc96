#pragma once

#include <cstdint>

namespace kiv::zarn::plat {

// One keyboard accelerator of a menu: which key with which modifiers sends
// which command. Our own record in the shape the menu bar's table uses.
struct ACCEL {
  std::uint8_t fVirt = 0; // FVIRTKEY and the modifier bits below
  std::uint16_t key = 0;  // virtual-key number of the key's place
  std::uint16_t cmd = 0;  // the menu command
};

enum : std::uint8_t {
  FVIRTKEY = 1, // key holds a virtual-key number, not a character
  FSHIFT = 4,
  FCONTROL = 8,
  FALT = 0x10,
};

} // namespace kiv::zarn::plat
