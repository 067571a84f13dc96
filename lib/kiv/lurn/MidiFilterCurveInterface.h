#pragma once

namespace kiv::lurn {

// A shaping curve between a MIDI source's normalised value and a parameter.
class MidiFilterCurveInterface {
public:
  virtual ~MidiFilterCurveInterface() = default;

  // A new copy, owned by the caller.
  MidiFilterCurveInterface *clone() const { return do_clone(); }
  double apply_curve(double val) const { return do_apply_curve(val); }

protected:
  virtual MidiFilterCurveInterface *do_clone() const = 0;
  virtual double do_apply_curve(double val) const = 0;
};

} // namespace kiv::lurn
