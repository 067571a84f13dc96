#pragma once

namespace kiv::lurn {

// One point of a parameter curve: a value at a position, and how the curve
// goes on from here to the next point.
class ParamPoint {
public:
  enum Type : int {
    Type_BREAK = 0, // the value holds until the next point
    Type_CURVE = 1, // a ramp of this point's curvature leads to the next point
    Type_NBR_ELT = 2,
  };

  double get_timestamp() const { return _timestamp; }
  double get_val() const { return _val; }
  float get_curvature() const { return _curvature; }
  Type get_type() const { return _type; }
  void set_timestamp(double timestamp) { _timestamp = timestamp; }
  void set_val(double val) { _val = val; }
  void set_curvature(float curvature) { _curvature = curvature; }
  void set_type(Type type) { _type = type; }

  // Exact comparison of every field.
  bool operator==(const ParamPoint &other) const {
    return _timestamp == other._timestamp && _val == other._val && _curvature == other._curvature &&
           _type == other._type;
  }
  bool operator!=(const ParamPoint &other) const { return !(*this == other); }

  // Shape of a ramp: x is 0 at its start point and 1 at the next point,
  // curvature that of the start point. Positive curvatures rise fast and
  // flatten, negative ones start slowly; a magnitude up to 0.001 is a
  // straight line. The result lies in [0, 1]. Safe on the audio thread.
  static double compute_curved_value(double x, float curvature);

private:
  double _timestamp = 0;
  double _val = 0;
  float _curvature = 0;
  Type _type = Type_BREAK;
};

} // namespace kiv::lurn
