#pragma once

#include "kiv/lurn/DocObjectInterface.h"
#include "kiv/lurn/EvtTrackParamListInterface.h"
#include "kiv/lurn/IdGen.h"
#include "kiv/smev/ParamScope.h"

#include <cstdint>

namespace kiv::lurn {

// A parameter port of a pattern: the scope and element whose parameters
// the pattern automates.
class PortInterface : public virtual DocObjectInterface, public virtual EvtTrackParamListInterface {
public:
  kiv::smev::ParamScope get_scope() const { return do_get_scope(); }
  int get_element() const { return do_get_element(); }
  static bool check_param_scope(int scope);
  static bool check_param_location(int scope, int element);

protected:
  virtual kiv::smev::ParamScope do_get_scope() const = 0;
  virtual int do_get_element() const = 0;
};

} // namespace kiv::lurn
