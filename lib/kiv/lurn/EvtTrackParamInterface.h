#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/lurn/ParamCurve.h"

#include <cstdint>

namespace kiv::lurn {

// The automation track of one parameter.
class EvtTrackParamInterface : public virtual DocObjectInterface {
public:
  int get_param_index() const { return do_get_param_index(); }
  int set_curve(const ParamCurve &curve) { return do_set_curve(curve); }
  const ParamCurve &get_curve() const { return do_get_curve(); }

protected:
  virtual int do_get_param_index() const = 0;
  virtual int do_set_curve(const ParamCurve &curve) = 0;
  virtual const ParamCurve &do_get_curve() const = 0;
};

} // namespace kiv::lurn
