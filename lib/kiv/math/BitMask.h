#pragma once

#include <climits>
#include <type_traits>

namespace kiv::math {

// Masks of the n lowest bits, valid up to the full width of T (where a plain
// shift would be undefined).
template <class T>
class BitMask {
public:
  static_assert(std::is_integral_v<T>, "BitMask works on integer types");

  static constexpr int NBR_BITS = int(sizeof(T) * CHAR_BIT);

  // n in [0, NBR_BITS].
  static constexpr T make(int n) {
    using U = std::make_unsigned_t<T>;
    if (n >= NBR_BITS) {
      return T(~U(0));
    }
    if (n <= 0) {
      return T(0);
    }
    return T((U(1) << n) - 1);
  }
};

} // namespace kiv::math
