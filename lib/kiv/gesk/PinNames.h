#pragma once

#include "kiv/smev/PinDir.h"

#include <array>
#include <string>
#include <vector>

namespace kiv::gesk {

// The names of a processor's audio pins per direction, answering
// GET_AUDIO_PIN_NAME. A name may hold variants separated by line feeds;
// the one that fits best is given.
class PinNames {
public:
  virtual ~PinNames() = default;

  void add_pin(kiv::smev::PinDir dir, const char *name);
  void clear();
  // A pin without a name: state 0, result 0, nothing written. A negative pin
  // or an unknown direction: -14484. Else the name (max_len bytes at most,
  // plus the terminator) and state 1.
  int get_audio_pin_name(int pin, kiv::smev::PinDir dir, char *name, int max_len, int &state) const;

private:
  std::array<std::vector<std::string>, kiv::smev::PinDir_NBR_ELT> _side_arr;
};

} // namespace kiv::gesk
