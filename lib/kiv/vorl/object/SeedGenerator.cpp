#include "kiv/vorl/object/SeedGenerator.h"

namespace kiv::vorl {

namespace {

constexpr int COUNTER_BITS = 48;
constexpr std::uint64_t USER_MASK = (std::uint64_t{1} << SeedGenerator::NBR_USER_BITS) - 1;
constexpr std::uint64_t THREAD_MASK = (std::uint64_t{1} << SeedGenerator::NBR_THREAD_BITS) - 1;

// Absolute value without overflow for INT64_MIN.
std::uint64_t magnitude(std::int64_t id) {
  return id < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(id) : static_cast<std::uint64_t>(id);
}

} // namespace

std::int64_t SeedGenerator::get(int user_id, int thread_id) {
  const std::uint64_t high = ((static_cast<std::uint64_t>(user_id) & USER_MASK) << NBR_THREAD_BITS) |
                             (static_cast<std::uint64_t>(thread_id) & THREAD_MASK);
  return static_cast<std::int64_t>((high << COUNTER_BITS) + 1);
}

int SeedGenerator::to_user_id(std::int64_t id) {
  return static_cast<int>((magnitude(id) >> (COUNTER_BITS + NBR_THREAD_BITS)) & USER_MASK);
}

int SeedGenerator::to_thread_id(std::int64_t id) {
  return static_cast<int>((magnitude(id) >> COUNTER_BITS) & THREAD_MASK);
}

std::int64_t SeedGenerator::to_per_user_per_thread_obj_id(std::int64_t id) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(id) & ((std::uint64_t{1} << COUNTER_BITS) - 1));
}

} // namespace kiv::vorl
