#pragma once

// One raw input event and its binary form, which crosses from the audio
// engine process to the main program. Big-endian, no padding:
//
// | offset | size | field                                            |
// |--------|------|--------------------------------------------------|
// | 0      | 1    | _type, low 8 bits (255 is Type_NONE)             |
// | 1      | 1    | _button_nbr, low 8 bits                          |
// | 2      | 1    | _click_count, low 8 bits                         |
// | 3      | 4    | _location x, IEEE 754 single                     |
// | 7      | 4    | _location y                                      |
// | 11     | 4    | _delta x                                         |
// | 15     | 4    | _delta y                                         |
// | 19     | 11   | _key (Key::write: Shift, Alt, Command, code, char) |
// | 30     | 4    | n, length of _str in bytes, unsigned             |
// | 34     | n    | _str, UTF-8, no terminator                       |
//
// A vector of events: an unsigned 32-bit count, then the records.

#include "kiv/zarn/Key.h"
#include "kiv/zarw/geom/Point.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamInput;
class BinaryStreamOutputBase;
} // namespace kiv::util

namespace kiv::zarn {

class HIDEvent {
public:
  enum Type : std::int32_t {
    Type_NONE = -1,
    Type_MOUSE_BUTTON_PRESSED = 0,
    Type_MOUSE_BUTTON_RELEASED = 1,
    Type_MOUSE_MOVED = 2,
    Type_MOUSE_WHEEL_MOVED = 3,
    Type_KEY_PRESSED = 4,
    Type_KEY_REPEATED = 5,
    Type_KEY_RELEASED = 6,
    Type_CHARACTERS_TYPED = 7,
  };

  // Bytes of a record without its text.
  static constexpr std::uint32_t FIXED_SIZE = 34;

  HIDEvent() = default;
  HIDEvent(const HIDEvent &) = default;
  HIDEvent &operator=(const HIDEvent &) = default;
  virtual ~HIDEvent() = default;

  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // 0, the stream's code, or Err_INVALID_VALUE for a type byte that names no
  // type. Fields whose own read failed keep their values.
  int read(kiv::util::BinaryStreamInput &in);
  void trace() const;

  static void write(kiv::util::BinaryStreamOutputBase &out, const std::vector<HIDEvent> &event_arr);
  // Appends; the count is checked against the bytes left before anything
  // is allocated, and the read stops at the first record that fails.
  static int read(kiv::util::BinaryStreamInput &in, std::vector<HIDEvent> &event_arr);

  Type _type = Type_NONE;
  int _button_nbr = 0;
  int _click_count = 0;
  kiv::zarw::Point _location; // pixels of the view, y downwards
  kiv::zarw::Point _delta;    // wheel movement on both axes
  Key _key;
  std::string _str;
};

} // namespace kiv::zarn
