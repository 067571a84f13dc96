#include "kiv/vorl/object/BinaryKey.h"

#include "kiv/odbg/Log.h"
#include "kiv/util/BinaryStreamOutputBase.h"
#include "kiv/vorl/object/Err.h"
#include "kiv/vorl/object/RandomGenerator.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace kiv::vorl {

namespace {

// A draw equals l_op with a chance of at most 2^-16; bounds that no key can
// separate (not compacted) fail every draw, so the redraws are bounded.
constexpr int MAX_NBR_DRAWS = 8;

void log_key(const BinaryKey &key) {
  const std::string txt = key.to_string();
  KIV_LOG(kiv::odbg::Debugger::Level_INFO, "%1%", txt.c_str());
}

} // namespace

BinaryKey BinaryKey::create_value_one() {
  BinaryKey key;
  key._data.assign(1, 0x80);
  key._size = 1;
  return key;
}

bool BinaryKey::operator<(const BinaryKey &other) const {
  const std::size_t n = std::min(_data.size(), other._data.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (_data[i] != other._data[i]) {
      return _data[i] < other._data[i];
    }
  }
  return _size < other._size;
}

bool BinaryKey::generate_random_between(const BinaryKey &l_op, const BinaryKey &r_op) {
  if (!(l_op < r_op)) {
    return false;
  }
  const std::uint32_t nbr_common = get_nbr_common_bits(l_op, r_op);
  const std::uint64_t max_size = std::max(l_op._size, r_op._size);
  const std::uint64_t nbr_bits = std::max(max_size + 16, static_cast<std::uint64_t>(nbr_common) + 32);
  if (nbr_bits > std::numeric_limits<std::uint32_t>::max()) {
    KIV_LOG(kiv::odbg::Debugger::Level_ERROR, "BinaryKey::generate_random_between(): Bounds of %1% bits are too long.",
            static_cast<std::uint64_t>(max_size));
    return false;
  }
  for (int draw = 0; draw < MAX_NBR_DRAWS; ++draw) {
    BinaryKey key;
    key.draw_between(l_op, nbr_common, static_cast<std::uint32_t>(nbr_bits));
    bool ok_flag = true;
    if (!key.is_compacted()) {
      KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "Key not compacted");
      log_key(key);
      ok_flag = false;
    }
    if (!(l_op < key)) {
      KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "l_op < *this is false");
      log_key(l_op);
      log_key(key);
      log_key(r_op);
      ok_flag = false;
    }
    if (!(key < r_op)) {
      KIV_LOG(kiv::odbg::Debugger::Level_PANIC, "*this < r_op is false");
      log_key(l_op);
      log_key(key);
      log_key(r_op);
      ok_flag = false;
    }
    if (ok_flag) {
      *this = std::move(key);
      return true;
    }
  }
  KIV_LOG(kiv::odbg::Debugger::Level_ERROR,
          "BinaryKey::generate_random_between(): No key could be drawn between the bounds in %1% draws.",
          MAX_NBR_DRAWS);
  return false;
}

void BinaryKey::draw_between(const BinaryKey &l_op, std::uint32_t nbr_common, std::uint32_t nbr_bits) {
  resize(nbr_bits);
  copy(l_op, nbr_common);
  const std::uint32_t nbr_random = nbr_bits - nbr_common;
  std::vector<std::uint8_t> rnd(bit_size_to_ceil_octal_size(nbr_random));
  RandomGenerator::use_instance().get(rnd.data(), static_cast<std::uint32_t>(rnd.size()));

  bool follow_flag = true;
  bool all_zero_flag = true;
  for (std::uint32_t i = nbr_common; i < nbr_bits; ++i) {
    const std::uint32_t j = i - nbr_common;
    const std::uint32_t l = l_op.get_bit(i);
    std::uint32_t b = (i == nbr_common) ? 0u : ((rnd[j / 8] >> (j % 8)) & 1u);
    if (follow_flag) {
      b |= l;
    }
    if (b > l) {
      follow_flag = false;
    }
    if (b != 0) {
      all_zero_flag = false;
    }
    if (i == nbr_bits - 1 && all_zero_flag) {
      b = 1;
    }
    set_bit(i, b);
  }
  compact();
}

std::uint32_t BinaryKey::get_nbr_common_bits(const BinaryKey &a, const BinaryKey &b) {
  const std::uint32_t max_bits = std::max(a._size, b._size);
  const std::uint32_t nbr_bytes = bit_size_to_ceil_octal_size(max_bits);
  for (std::uint32_t i = 0; i < nbr_bytes; ++i) {
    const std::uint8_t ab = (i < a._data.size()) ? a._data[i] : 0;
    const std::uint8_t bb = (i < b._data.size()) ? b._data[i] : 0;
    if (ab != bb) {
      const auto diff = static_cast<std::uint8_t>(ab ^ bb);
      const std::uint64_t bits = static_cast<std::uint64_t>(i) * 8 + static_cast<std::uint32_t>(std::countl_zero(diff));
      return static_cast<std::uint32_t>(std::min<std::uint64_t>(bits, max_bits));
    }
  }
  return max_bits;
}

void BinaryKey::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(static_cast<std::uint32_t>(_data.size()));
  if (!_data.empty()) {
    out.write(_data.data(), static_cast<std::uint32_t>(_data.size()));
  }
}

void BinaryKey::write(std::string &txt) const {
  static constexpr char HEX[] = "0123456789abcdef";
  txt.assign("0.");
  for (std::uint64_t g = 1; g < _size; g += 4) {
    const auto i = static_cast<std::uint32_t>(g);
    const std::uint32_t digit = (get_bit(i) << 3) | (get_bit(i + 1) << 2) | (get_bit(i + 2) << 1) | get_bit(i + 3);
    txt.push_back(HEX[digit]);
  }
}

std::string BinaryKey::to_string() const {
  std::string txt;
  write(txt);
  return txt;
}

int BinaryKey::read(const std::uint8_t *data_ptr, std::uint32_t len, bool /*check_flag*/) {
  if (len == 0 || data_ptr == nullptr) {
    return Err_VM_ARRAY_KEY_TOO_SMALL;
  }
  if ((data_ptr[0] & 0x80) != 0) {
    return Err_VM_ARRAY_KEY_INVALID;
  }
  // Trailing zero bytes would be cut by the compaction anyway: take only
  // the significant ones, so the bit count fits in 32 bits.
  std::uint32_t nbr_bytes = len;
  while (nbr_bytes > 0 && data_ptr[nbr_bytes - 1] == 0) {
    --nbr_bytes;
  }
  if (octal_size_to_bit_size(nbr_bytes) > std::numeric_limits<std::uint32_t>::max()) {
    return Err_VM_ARRAY_KEY_INVALID;
  }
  _data.assign(data_ptr, data_ptr + nbr_bytes);
  _size = static_cast<std::uint32_t>(octal_size_to_bit_size(nbr_bytes));
  compact();
  return (_size < 2) ? Err_VM_ARRAY_KEY_TOO_SMALL : 0;
}

std::uint32_t BinaryKey::get_bit(std::uint32_t i) const {
  if (i >= _size) {
    return 0;
  }
  return (_data[i / 8] >> (7 - i % 8)) & 1u;
}

void BinaryKey::set_bit(std::uint32_t i, std::uint32_t val) {
  if (val != 0) {
    _data[i / 8] = static_cast<std::uint8_t>(_data[i / 8] | (0x80u >> (i % 8)));
  }
}

void BinaryKey::copy(const BinaryKey &other, std::uint32_t nbr_bits) {
  const std::uint32_t n = std::min(nbr_bits, _size);
  const std::uint32_t nbr_full = std::min<std::uint32_t>(bit_size_to_floor_octal_size(n), other.octal_size());
  if (nbr_full > 0) {
    std::memcpy(_data.data(), other._data.data(), nbr_full);
  }
  for (std::uint32_t i = nbr_full * 8; i < n; ++i) {
    set_bit(i, other.get_bit(i));
  }
}

void BinaryKey::resize(std::uint32_t nbr_bits) {
  _size = nbr_bits;
  _data.resize(bit_size_to_ceil_octal_size(nbr_bits), 0);
  const std::uint32_t rest = nbr_bits % 8;
  if (rest != 0) {
    _data.back() = static_cast<std::uint8_t>(_data.back() & (0xFFu << (8 - rest)));
  }
}

void BinaryKey::compact() {
  std::size_t nbr_bytes = _data.size();
  while (nbr_bytes > 0 && _data[nbr_bytes - 1] == 0) {
    --nbr_bytes;
  }
  if (nbr_bytes == 0) {
    clear();
    return;
  }
  _data.resize(nbr_bytes);
  const auto last = static_cast<std::uint32_t>(std::countr_zero(_data.back()));
  _size = static_cast<std::uint32_t>(nbr_bytes * 8 - last);
}

bool BinaryKey::is_compacted() const { return _size > 0 && get_bit(_size - 1) != 0; }

void BinaryKey::clear() {
  _data.clear();
  _size = 0;
}

} // namespace kiv::vorl
