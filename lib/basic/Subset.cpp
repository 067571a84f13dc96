#include "basic/Subset.h"

#include <algorithm>

namespace basic {

void Subset::set_nbr_elt(std::int32_t n) {
  _nbr_elt = std::max(n, 0);
  _bits.assign(static_cast<size_t>((_nbr_elt + 7) / 8), 0);
}

void Subset::calculate_group_and_pos(std::int32_t index, std::int32_t &group, std::int32_t &pos) {
  group = index >> 3;
  pos = index & 7;
}

void Subset::activate_elt(std::int32_t index) { set_elt(index, true); }

void Subset::deactivate_elt(std::int32_t index) { set_elt(index, false); }

void Subset::set_elt(std::int32_t index, bool flag) {
  std::int32_t group = 0;
  std::int32_t pos = 0;
  calculate_group_and_pos(index, group, pos);
  const auto mask = static_cast<std::uint8_t>(1u << pos);
  std::uint8_t &b = _bits[static_cast<size_t>(group)];
  b = flag ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

bool Subset::is_active(std::int32_t index) const {
  std::int32_t group = 0;
  std::int32_t pos = 0;
  calculate_group_and_pos(index, group, pos);
  return ((_bits[static_cast<size_t>(group)] >> pos) & 1u) != 0;
}

void Subset::set_range(std::int32_t first, std::int32_t count, bool flag) {
  if (count <= 0) {
    return;
  }
  const std::int32_t last = first + count - 1;
  std::int32_t g0 = 0;
  std::int32_t p0 = 0;
  std::int32_t g1 = 0;
  std::int32_t p1 = 0;
  calculate_group_and_pos(first, g0, p0);
  calculate_group_and_pos(last, g1, p1);
  auto apply = [&](std::int32_t g, unsigned mask) {
    std::uint8_t &b = _bits[static_cast<size_t>(g)];
    b = flag ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
  };
  const unsigned head = (0xFFu << p0) & 0xFFu;
  const unsigned tail = 0xFFu >> (7 - p1);
  if (g0 == g1) {
    apply(g0, head & tail);
    return;
  }
  apply(g0, head);
  for (std::int32_t g = g0 + 1; g < g1; ++g) {
    _bits[static_cast<size_t>(g)] = flag ? 0xFF : 0x00;
  }
  apply(g1, tail);
}

void Subset::set_all(bool flag) { std::fill(_bits.begin(), _bits.end(), flag ? 0xFF : 0x00); }

std::int32_t Subset::find_from(std::int32_t index) const {
  if (index < 0) {
    index = 0;
  }
  std::int32_t group = 0;
  std::int32_t pos = 0;
  calculate_group_and_pos(index, group, pos);
  const auto nbr_groups = static_cast<std::int32_t>(_bits.size());
  while (group < nbr_groups) {
    const unsigned b = _bits[static_cast<size_t>(group)] >> pos;
    if (b != 0) {
      unsigned bit = 0;
      while (((b >> bit) & 1u) == 0) {
        ++bit;
      }
      const std::int32_t found = group * 8 + pos + static_cast<std::int32_t>(bit);
      return found < _nbr_elt ? found : -1;
    }
    ++group;
    pos = 0;
  }
  return -1;
}

void Subset::start() { _cur_pos = find_from(0); }

void Subset::next() {
  if (_cur_pos >= 0) {
    _cur_pos = find_from(_cur_pos + 1);
  }
}

} // namespace basic
