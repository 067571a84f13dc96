#pragma once

namespace kiv::txt::out {

class DevInterface;
class FmtInfo;

// Base of the renderers that write one argument to a device. A renderer lives
// on the stack for one placeholder and allocates nothing.
class ArgBase {
public:
  ArgBase(DevInterface &out, const FmtInfo &fmt) : _out(out), _fmt(fmt) {}
  virtual ~ArgBase() = default;
  ArgBase(const ArgBase &) = delete;
  ArgBase &operator=(const ArgBase &) = delete;

  DevInterface &use_output() const { return _out; }
  const FmtInfo &use_fmt() const { return _fmt; }
  void set_displayable(bool flag) { _displayable = flag; }
  bool is_displayable() const { return _displayable; }

protected:
  // A value that does not fit its field: "#" over the whole field when a
  // justification is set, else a single "#".
  void print_not_displayable_value();

private:
  DevInterface &_out;
  const FmtInfo &_fmt;
  bool _displayable = true;
};

} // namespace kiv::txt::out
