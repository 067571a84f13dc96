#pragma once

#include "nudd/NormalizedParamInterface.h"

#include <string>

namespace nudd {

// A parameter shown as prefix + base name + suffix (the LFO and envelope
// families). Virtual base, so that a class that is also a MIDI-driven
// parameter holds one parameter state.
class ParamNamed : public virtual NormalizedParamInterface {
public:
  using NormalizedParamInterface::init;
  virtual void init(double val, long automation_priority, const char *name);

  void get_name(char *txt, long max_len) const override;
  const std::string &get_base_name() const { return _name; }

protected:
  virtual void do_get_name_prefix(char *txt, long max_len) const = 0;
  // The suffix, written after the base name.
  virtual void do_get_name(char *txt, long max_len) const = 0;

private:
  std::string _name;
};

} // namespace nudd
