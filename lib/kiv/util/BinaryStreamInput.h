#pragma once

#include <concepts>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiv::util {

// Reads the big-endian binary encoding that BinaryStreamOutputBase writes, from
// a byte range it does not own (the range must outlive the reader). Every read
// returns 0 or Err_EOS; a failed fixed-size read leaves the caller's variable
// and the position unchanged. With a non-null err_msg a failure is logged as
// an error. Counts read from the data are checked against the bytes left
// before anything is allocated, so a truncated or lying message is safe.
// One thread at a time; several readers may share the same bytes.
class BinaryStreamInput {
public:
  BinaryStreamInput() = default;
  BinaryStreamInput(const std::uint8_t *data_ptr, std::uint32_t data_size);
  // No data when the vector is empty. The vector must outlive the reader.
  explicit BinaryStreamInput(const std::vector<std::uint8_t> &data);
  // A temporary vector would be gone before the first read.
  explicit BinaryStreamInput(std::vector<std::uint8_t> &&) = delete;
  // Copying takes the range and starts again at position 0.
  BinaryStreamInput(const BinaryStreamInput &other);
  BinaryStreamInput &operator=(const BinaryStreamInput &other);
  virtual ~BinaryStreamInput() = default;

  // The byte at the read position (null when there is no data).
  const std::uint8_t *data() const { return _data_ptr == nullptr ? nullptr : _data_ptr + _pos; }
  // Bytes left to read.
  std::uint32_t size() const { return _data_size - _pos; }
  bool empty() const { return size() == 0; }
  std::uint32_t tell() const { return _pos; }

  // Failures clamp the position to the nearest end of the data.
  int seek_beg(std::uint32_t pos, const char *err_msg = nullptr);
  int seek_end(std::uint32_t offset_from_end, const char *err_msg = nullptr);
  int advance(std::int32_t delta, const char *err_msg = nullptr);

  int read(std::uint8_t &val, const char *err_msg = nullptr);
  int read(std::int8_t &val, const char *err_msg = nullptr);
  int read(std::uint16_t &val, const char *err_msg = nullptr);
  int read(std::int16_t &val, const char *err_msg = nullptr);
  int read(std::uint32_t &val, const char *err_msg = nullptr);
  int read(std::int32_t &val, const char *err_msg = nullptr);
  // 64-bit values are two 32-bit halves, high first: when only the high half
  // is there, the position moves past it and the variable is left alone.
  int read(std::uint64_t &val, const char *err_msg = nullptr);
  int read(std::int64_t &val, const char *err_msg = nullptr);
  int read(float &val, const char *err_msg = nullptr);
  int read(double &val, const char *err_msg = nullptr);
  // Any non-zero byte is true.
  int read(bool &val, const char *err_msg = nullptr);
  // Pointers travel as 64-bit values; they mean something only to the writing process.
  int read(void *&val, const char *err_msg = nullptr);
  int read(const void *&val, const char *err_msg = nullptr);
  // When the count is there but its bytes are not, the position stays after the count.
  int read(std::string &val, const char *err_msg = nullptr);
  // Points ptr at the next len bytes without copying (null on failure).
  int read(const std::uint8_t *&ptr, std::uint32_t len, const char *err_msg = nullptr);

  // An object that reads itself.
  template <class T>
    requires requires(T &t, BinaryStreamInput &s) {
      { t.read(s) } -> std::convertible_to<int>;
    }
  int read(T &object, const char * /*err_msg*/ = nullptr) {
    return object.read(*this);
  }

  // Containers: a uint32 count, then the elements. The vector grows by count
  // zero-initialised elements after what it holds; the first failing element
  // stops the read and the elements before it stay.
  template <class T, class A> int read(std::vector<T, A> &vec, const char *err_msg = nullptr);
  template <class T, class A> int read(std::list<T, A> &lst, const char *err_msg = nullptr);
  template <class T, class C, class A> int read(std::set<T, C, A> &set, const char *err_msg = nullptr);
  template <class K, class V, class C, class A> int read(std::map<K, V, C, A> &map, const char *err_msg = nullptr);

  // Reads the encoded type and converts it to T (an integer, an enumeration or
  // a floating-point type) only on success: for values whose in-memory type
  // differs from their encoding, such as an enumeration sent as one byte.
  template <class T> int read_ubyte(T &val, const char *err_msg = nullptr) {
    return read_as<std::uint8_t>(val, err_msg);
  }
  template <class T> int read_int32(T &val, const char *err_msg = nullptr) {
    return read_as<std::int32_t>(val, err_msg);
  }
  template <class T> int read_uint32(T &val, const char *err_msg = nullptr) {
    return read_as<std::uint32_t>(val, err_msg);
  }
  template <class T> int read_float32(T &val, const char *err_msg = nullptr) {
    return read_as<float>(val, err_msg);
  }
  template <class T> int read_float64(T &val, const char *err_msg = nullptr) {
    return read_as<double>(val, err_msg);
  }

private:
  template <class E, class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
  int read_as(T &val, const char *err_msg) {
    E tmp{};
    const int r = read(tmp, err_msg);
    if (r == 0) {
      val = static_cast<T>(tmp);
    }
    return r;
  }

  // Reads a container's count and checks that the elements can be there at
  // all (each takes at least one byte).
  int read_count(std::uint32_t &count, const char *err_msg);
  // Reads k bytes (at most 4) as a big-endian number.
  int read_be(std::uint32_t &val, std::uint32_t k, const char *err_msg);
  // Logs err_msg when it is not null; returns Err_EOS.
  static int fail(const char *err_msg);

  const std::uint8_t *_data_ptr = nullptr;
  std::uint32_t _data_size = 0;
  std::uint32_t _pos = 0; // 0 to _data_size
};

template <class T, class A> int BinaryStreamInput::read(std::vector<T, A> &vec, const char *err_msg) {
  std::uint32_t count = 0;
  if (const int r = read_count(count, err_msg); r != 0) {
    return r;
  }
  const std::size_t old_size = vec.size();
  vec.resize(old_size + count);
  for (std::size_t i = old_size; i < old_size + count; ++i) {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = false;
      if (const int r = read(b, err_msg); r != 0) {
        return r;
      }
      vec[i] = b;
    } else {
      if (const int r = read(vec[i], err_msg); r != 0) {
        return r;
      }
    }
  }
  return 0;
}

template <class T, class A> int BinaryStreamInput::read(std::list<T, A> &lst, const char *err_msg) {
  std::uint32_t count = 0;
  if (const int r = read_count(count, err_msg); r != 0) {
    return r;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    T elem{};
    if (const int r = read(elem, err_msg); r != 0) {
      return r;
    }
    lst.push_back(std::move(elem));
  }
  return 0;
}

template <class T, class C, class A> int BinaryStreamInput::read(std::set<T, C, A> &set, const char *err_msg) {
  std::uint32_t count = 0;
  if (const int r = read_count(count, err_msg); r != 0) {
    return r;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    T elem{};
    if (const int r = read(elem, err_msg); r != 0) {
      return r;
    }
    set.insert(std::move(elem));
  }
  return 0;
}

template <class K, class V, class C, class A>
int BinaryStreamInput::read(std::map<K, V, C, A> &map, const char *err_msg) {
  std::uint32_t count = 0;
  if (const int r = read_count(count, err_msg); r != 0) {
    return r;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    K key{};
    V value{};
    if (const int r = read(key, err_msg); r != 0) {
      return r;
    }
    if (const int r = read(value, err_msg); r != 0) {
      return r;
    }
    map.insert(std::make_pair(std::move(key), std::move(value)));
  }
  return 0;
}

} // namespace kiv::util
