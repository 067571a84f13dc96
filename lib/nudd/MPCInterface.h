#pragma once

namespace nudd {

// MIDI control of a parameter: the response curve and the sensibility of
// its MIDI-driven modulation.
class MPCInterface {
public:
  virtual ~MPCInterface() = default;
  virtual void set_curve(int index) = 0;
  virtual void set_sensibility(float value) = 0;
  virtual int get_nbr_curve() const = 0;
};

} // namespace nudd
