#pragma once

#include "kiv/gesk/ParamInterface.h"

namespace kiv::gesk {

// A parameter with its range: natural for natural public values,
// 0 to 1 for normalised ones.
class ParamDescInterface : public ParamInterface {
public:
  double get_val_min() const { return do_get_val_min(); }
  double get_val_max() const { return do_get_val_max(); }

protected:
  virtual double do_get_val_min() const = 0;
  virtual double do_get_val_max() const = 0;
};

} // namespace kiv::gesk
