#include "kiv/vorl/object/RandomGenerator.h"

#include "kiv/sys/CpuTimer.h"

namespace kiv::vorl {

RandomGenerator::RandomGenerator() {
  const auto clock = static_cast<std::uint64_t>(kiv::sys::CpuTimer().read_clock());
  _gen.init(static_cast<unsigned long>(clock & 0xFFFFFFFFu));
}

std::uint32_t RandomGenerator::get() { return _gen.gen_int32(); }

void RandomGenerator::get(std::uint8_t *data_ptr, std::uint32_t len) {
  for (std::uint32_t i = 0; i < len; ++i) {
    data_ptr[i] = static_cast<std::uint8_t>(_gen.gen_int32() & 0xFFu);
  }
}

} // namespace kiv::vorl
