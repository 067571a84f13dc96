#pragma once

// Two colour parameters published for a subtree; the key is the two values
// as big-endian singles.

#include "kiv/zark/AspectKeyedBase.h"

namespace kiv::zark {

class AspectColorAB : public AspectKeyedBase {
public:
  AspectColorAB() = default;
  // A fresh aspect (empty key, not made) with the other's values.
  AspectColorAB(const AspectColorAB &other) : AspectKeyedBase(), _a(other._a), _b(other._b) {}
  // The values only.
  AspectColorAB &operator=(const AspectColorAB &other) {
    _a = other._a;
    _b = other._b;
    return *this;
  }
  ~AspectColorAB() override = default;

  void make(GraphicContext & /*context*/) override {}
  void set(float a, float b);
  float get_a() const { return _a; }
  float get_b() const { return _b; }
  bool operator==(const AspectColorAB &other) const { return _a == other._a && _b == other._b; }
  bool operator!=(const AspectColorAB &other) const { return !(*this == other); }
  bool operator<(const AspectColorAB &other) const { return _a < other._a || (_a == other._a && _b < other._b); }

protected:
  void do_init(GraphicContext & /*context*/) override {}

private:
  float _a = 0;
  float _b = 0;
};

} // namespace kiv::zark
