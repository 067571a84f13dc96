#pragma once

#include <cstdint>

namespace dsp {

// 31-bit linear congruential generator: state = (state * 1103515245 + 12345)
// mod 2^31; the value is the new state.
class FastRand {
public:
  FastRand() = default;
  void clear_buffers() { _state = 1; }
  void set_seed(std::int32_t seed) { _state = static_cast<std::uint32_t>(seed) & 0x7FFFFFFFu; }
  // Differs between instances: the object's own address.
  void set_seed_natural() {
    set_seed(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(this) & 0x7FFFFFFF));
  }
  std::int32_t get_new_val() {
    _state = (_state * 1103515245u + 12345u) & 0x7FFFFFFFu;
    return static_cast<std::int32_t>(_state);
  }
  std::int32_t get_state() const { return static_cast<std::int32_t>(_state); }

private:
  std::uint32_t _state = 1;
};

} // namespace dsp
