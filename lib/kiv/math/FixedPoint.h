#pragma once

#include <cmath>
#include <cstdint>

namespace kiv::math {

// A signed 32.32 fixed-point number: the integer part in the high 32 bits,
// an unsigned fraction in the low 32 bits, the whole one 64-bit two's
// complement value. Positions of resamplers and delay lines: exact adds, no
// drift over long runs. Plain data, safe on the audio thread.
class FixedPoint {
public:
  FixedPoint() = default;
  explicit FixedPoint(double x) { set_val(x); }
  static FixedPoint from_raw(int64_t raw) {
    FixedPoint f;
    f._val = raw;
    return f;
  }

  // Integer part = floor(x), fraction = (x - floor(x)) * 2^32.
  void set_val(double x) {
    const double flr = std::floor(x);
    const auto frac = static_cast<uint64_t>((x - flr) * 4294967296.0);
    _val = static_cast<int64_t>((static_cast<uint64_t>(static_cast<int64_t>(flr)) << 32) + frac);
  }
  void set_val(int32_t int_part, uint32_t frac_part) {
    _val = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(int_part)) << 32) | frac_part);
  }
  double get_val() const { return double(get_int_val()) + double(get_frac_val()) * (1.0 / 4294967296.0); }
  int32_t get_int_val() const { return static_cast<int32_t>(_val >> 32); }
  uint32_t get_frac_val() const { return static_cast<uint32_t>(_val & 0xFFFFFFFF); }
  // The fraction as a float in [0, 1).
  float get_frac_val_flt() const { return float(double(get_frac_val()) * (1.0 / 4294967296.0)); }
  int64_t get_raw() const { return _val; }

  void add(const FixedPoint &other) { _val = wrap_add(_val, other._val); }
  void sub(const FixedPoint &other) { _val = wrap_add(_val, -other._val); }
  void add_int(int32_t x) { _val = wrap_add(_val, static_cast<int64_t>(static_cast<uint64_t>(int64_t(x)) << 32)); }
  // Arithmetic shift: divides by 2^n, rounding towards minus infinity.
  void shift_right(int n) { _val >>= n; }
  void mul_int(int32_t x) { _val = static_cast<int64_t>(static_cast<uint64_t>(_val) * static_cast<uint64_t>(int64_t(x))); }
  // Keeps the integer part within a power-of-two ring: int &= mask.
  void bound_and(int32_t mask) {
    _val = static_cast<int64_t>(static_cast<uint64_t>(_val) &
                                ((static_cast<uint64_t>(static_cast<uint32_t>(mask)) << 32) | 0xFFFFFFFFull));
  }

  bool operator==(const FixedPoint &other) const = default;

private:
  // Two's complement wrap instead of signed overflow.
  static int64_t wrap_add(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
  }

  int64_t _val = 0;
};

} // namespace kiv::math
