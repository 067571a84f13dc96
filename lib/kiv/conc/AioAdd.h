#pragma once

#include <type_traits>

namespace kiv::conc {

// Read-modify-write operator for AtomicIntOp: old + operand, wrapping around
// like the processor's add (T is int, unsigned int or long).
template <class T>
class AioAdd {
public:
  explicit AioAdd(T operand) : _operand(operand) {}
  virtual ~AioAdd() = default;

  T operator()(T old_val) const {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(old_val) + static_cast<U>(_operand));
  }

private:
  T _operand;
};

} // namespace kiv::conc
