#pragma once

#include <type_traits>

namespace kiv::conc {

// Read-modify-write operator for AtomicIntOp: (old + add) modulo mod, with the
// sign of the dividend for long (-1 mod 5 is -1) and unsigned for unsigned
// int. mod must be positive.
template <class T>
class AioAddMod {
public:
  AioAddMod(T operand_add, T operand_mod) : _operand_add(operand_add), _operand_mod(operand_mod) {}
  virtual ~AioAddMod() = default;

  T operator()(T old_val) const {
    using U = std::make_unsigned_t<T>;
    const T sum = static_cast<T>(static_cast<U>(old_val) + static_cast<U>(_operand_add));
    return sum % _operand_mod;
  }

private:
  T _operand_add;
  T _operand_mod;
};

} // namespace kiv::conc
