#pragma once

#include <concepts>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

namespace kiv::util {

// Writes the binary encoding of messages and records: numbers big-endian,
// strings and sequences as a uint32 count followed by their content, pointers
// as 64-bit values. Derived classes own the storage through the do_...
// operations. One thread at a time.
class BinaryStreamOutputBase {
public:
  virtual ~BinaryStreamOutputBase() = default;

  // Null when empty.
  const std::uint8_t *data() const { return do_data(); }
  std::uint32_t size() const { return do_size(); }
  bool empty() const { return do_empty(); }
  void clear() { do_clear(); }

  void write(std::uint8_t val);
  void write(std::int8_t val);
  void write(std::uint16_t val);
  void write(std::int16_t val);
  void write(std::uint32_t val);
  void write(std::int32_t val);
  void write(std::uint64_t val);
  void write(std::int64_t val);
  void write(float val);
  void write(double val);
  void write(bool val);
  void write(void *val);
  void write(const void *val);
  void write(const std::string &val);
  // A C string would otherwise be written as a pointer.
  void write(const char *) = delete;
  // Raw bytes, without a count.
  void write(const std::uint8_t *data_ptr, std::uint32_t len);
  // Raw bytes in front of everything written so far.
  void write_front(const std::uint8_t *data_ptr, std::uint32_t len);

  // Writes the value's encoding at byte offset pos, growing the content when
  // it ends before pos plus the encoding's size. Raises when the end would lie
  // beyond what a 32-bit size can count.
  void overwrite(std::uint8_t val, std::uint32_t pos);
  void overwrite(std::int8_t val, std::uint32_t pos);
  void overwrite(std::uint16_t val, std::uint32_t pos);
  void overwrite(std::int16_t val, std::uint32_t pos);
  void overwrite(std::uint32_t val, std::uint32_t pos);
  void overwrite(std::int32_t val, std::uint32_t pos);
  void overwrite(std::uint64_t val, std::uint32_t pos);
  void overwrite(std::int64_t val, std::uint32_t pos);
  void overwrite(float val, std::uint32_t pos);
  void overwrite(double val, std::uint32_t pos);
  void overwrite(bool val, std::uint32_t pos);
  void overwrite(void *val, std::uint32_t pos);
  void overwrite(const void *val, std::uint32_t pos);
  void overwrite(const std::string &val, std::uint32_t pos);
  void overwrite(const char *, std::uint32_t) = delete;
  void overwrite(const std::uint8_t *data_ptr, std::uint32_t len, std::uint32_t pos);

  // An object that writes itself.
  template <class T>
    requires requires(const T &t, BinaryStreamOutputBase &s) { t.write(s); }
  void write(const T &object) {
    object.write(*this);
  }

  template <class A, class B> void write(const std::pair<A, B> &p) {
    write(p.first);
    write(p.second);
  }

  // A sequence: the range's length as a uint32, then each element.
  template <std::input_iterator It>
  void write(It first, It last) {
    write(static_cast<std::uint32_t>(std::distance(first, last)));
    for (; first != last; ++first) {
      write(*first);
    }
  }

protected:
  virtual const std::uint8_t *do_data() const = 0;
  virtual std::uint32_t do_size() const = 0;
  virtual bool do_empty() const = 0;
  virtual void do_clear() = 0;
  // n new bytes appended at the end; valid until the next write.
  virtual std::uint8_t *do_resize_of(std::uint32_t n) = 0;
  // The bytes pos to pos+n-1, after growing the content to pos+n when it is
  // shorter; pos+n fits in 32 bits. Valid until the next write.
  virtual std::uint8_t *do_resize_max_of(std::uint32_t pos, std::uint32_t n) = 0;
  virtual void do_resize_write_bytes(const std::uint8_t *data_ptr, std::uint32_t n) = 0;
  virtual void do_write_front_bytes(const std::uint8_t *data_ptr, std::uint32_t n) = 0;

private:
  // Checks that [pos, pos+n) can be addressed with 32-bit positions.
  std::uint8_t *resize_max_of(std::uint32_t pos, std::uint64_t n);
};

} // namespace kiv::util
