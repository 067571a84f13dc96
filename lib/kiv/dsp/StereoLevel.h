#pragma once

namespace kiv::dsp {

// 2x2 gain matrix of the matrix mixing operations: each gain goes from one
// input side to one output side.
class StereoLevel {
public:
  StereoLevel(float l2l, float l2r, float r2l, float r2r);
  StereoLevel(const StereoLevel &other) = default;
  StereoLevel &operator=(const StereoLevel &other) = default;

  float get_l2l() const { return _l2l; }
  float get_l2r() const { return _l2r; }
  float get_r2l() const { return _r2l; }
  float get_r2r() const { return _r2r; }

  StereoLevel &operator+=(const StereoLevel &other);
  StereoLevel &operator-=(const StereoLevel &other);
  StereoLevel &operator*=(float scale);
  bool operator==(const StereoLevel &other) const;

private:
  float _l2l; // left input to left output
  float _l2r; // left input to right output
  float _r2l; // right input to left output
  float _r2r; // right input to right output
};

} // namespace kiv::dsp
