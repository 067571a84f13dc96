#pragma once

#include "kiv/zarn/Color.h"

namespace kiv::zarn {

// A colour filter (the main program's brightness and contrast setting).
class ColorProcessorInterface {
public:
  virtual ~ColorProcessorInterface() = default;
  virtual void process_color(PixArgbLE *pix_arr, unsigned int nbr_pix) const = 0;
  virtual void process_color(Color &color) const = 0;
};

} // namespace kiv::zarn
