#pragma once

namespace kiv::conc {

// Read-modify-write operator for AtomicIntOp: the greater of old and operand.
template <class T>
class AioMax {
public:
  explicit AioMax(T operand) : _operand(operand) {}
  virtual ~AioMax() = default;

  T operator()(T old_val) const { return old_val >= _operand ? old_val : _operand; }

private:
  T _operand;
};

} // namespace kiv::conc
