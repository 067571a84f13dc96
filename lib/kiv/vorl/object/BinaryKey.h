#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::util {
class BinaryStreamOutputBase;
}

namespace kiv::vorl {

// The key that orders an element of an ordered array: a bit string read as a
// binary fraction b0 + b1/2 + b2/4 + ..., stored most significant bit first.
// Keys that arrays hold are compacted (last bit 1), have bit 0 = 0 and at
// least 2 bits, so they lie strictly between 0 (the empty key) and 1
// ("one"), which serve only as bounds. A plain value, used on the document's
// thread.
class BinaryKey {
public:
  BinaryKey() = default;
  BinaryKey(const BinaryKey &) = default;
  BinaryKey &operator=(const BinaryKey &) = default;
  BinaryKey(BinaryKey &&) noexcept = default;
  BinaryKey &operator=(BinaryKey &&) noexcept = default;
  virtual ~BinaryKey() = default;

  // The bound 1: one byte 0x80, one bit.
  static BinaryKey create_value_one();

  // Byte by byte over the shorter key, then the shorter size first.
  bool operator<(const BinaryKey &other) const;
  // Same bytes; the bit size is not compared on its own.
  bool operator==(const BinaryKey &other) const { return _data == other._data; }
  bool operator!=(const BinaryKey &other) const { return !(*this == other); }

  // Makes this key a new compacted key with random trailing bits, strictly
  // between l_op and r_op. False, and this key left as it was, when
  // l_op < r_op does not hold or when no key between them can be drawn
  // (bounds that are not compacted keys).
  bool generate_random_between(const BinaryKey &l_op, const BinaryKey &r_op);

  // Number of leading bits the keys share; bits past a key's end count as 0,
  // and at most the larger size is compared.
  static std::uint32_t get_nbr_common_bits(const BinaryKey &a, const BinaryKey &b);

  // Size in bits.
  std::uint32_t size() const { return _size; }
  std::uint32_t octal_size() const { return static_cast<std::uint32_t>(_data.size()); }
  const std::uint8_t *data() const { return _data.data(); }
  bool empty() const { return _size == 0; }

  // Binary form: the byte count as a big-endian uint32, then the bytes.
  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // Text form: "0." and one lower-case hex digit per 4 bits from bit 1 on.
  void write(std::string &txt) const;
  std::string to_string() const;

  // Loads a key from its bytes (as the binary form carries them) and
  // compacts it. 0, Err_VM_ARRAY_KEY_TOO_SMALL (no bytes, or fewer than 2
  // significant bits) or Err_VM_ARRAY_KEY_INVALID (bit 0 set, or too long to
  // count in 32 bits). The check flag does not change anything.
  int read(const std::uint8_t *data_ptr, std::uint32_t len, bool check_flag);

private:
  std::uint32_t get_bit(std::uint32_t i) const;
  void set_bit(std::uint32_t i, std::uint32_t val);
  void copy(const BinaryKey &other, std::uint32_t nbr_bits);
  void resize(std::uint32_t nbr_bits);
  void compact();
  bool is_compacted() const;
  void clear();
  void draw_between(const BinaryKey &l_op, std::uint32_t nbr_common, std::uint32_t nbr_bits);

  static std::uint32_t bit_size_to_ceil_octal_size(std::uint32_t n) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) + 7) / 8);
  }
  static std::uint32_t bit_size_to_floor_octal_size(std::uint32_t n) { return n / 8; }
  static std::uint64_t octal_size_to_bit_size(std::uint64_t n) { return n * 8; }

  std::vector<std::uint8_t> _data;
  std::uint32_t _size = 0;
};

} // namespace kiv::vorl
