#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kiv::vorl {

class Blob;
class Bool;
class Cue;
class EnumMaster;
class Float64;
class Int64;
class Object;
class ObjectRefMaster;

// Starting values for the members of an object that a container insert
// creates. The caller pushes them; the new object's ctor operations pop them
// in the same order and with the same types (a pop does not look at the kind
// that was pushed). Lives in memory for one insertion; a creation puts the
// read position back to the start. One thread.
class Args {
public:
  enum Kind : int {
    Kind_BOOL = 1,
    Kind_INT64 = 2,
    Kind_FLOAT64 = 3,
    Kind_BYTES = 4,
    Kind_CUE = 5,
  };

  // One value: an integer (a boolean as 1 or 0) or a real in the same eight
  // bytes, or bytes.
  class Elem {
  public:
    Elem() = default;
    Elem(Kind kind, std::int64_t val);
    Elem(Kind kind, double val);
    Elem(Kind kind, const void *data_ptr, std::uint32_t size);

    Kind get_kind() const { return _kind; }
    std::int64_t get_int64() const;
    double get_float64() const;
    const std::vector<std::uint8_t> &get_data() const { return _data; }

  private:
    Kind _kind = Kind_INT64;
    alignas(8) unsigned char _value[8] = {};
    std::vector<std::uint8_t> _data;
  };

  // The empty list, for inserts that create an object without values.
  static Args _none;

  Args() = default;
  Args(const Args &) = default;
  Args &operator=(const Args &) = default;
  virtual ~Args() = default;

  Args &push(bool val);
  Args &push(std::int64_t val);
  // Any other integer is pushed as a 64-bit integer (an int literal would
  // otherwise be ambiguous).
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, std::int64_t>)
  Args &push(I val) {
    return push(static_cast<std::int64_t>(val));
  }
  Args &push(double val);
  Args &push(const std::string &val);
  Args &push(const std::vector<std::uint8_t> &val);
  // A copy of size bytes; none when size is 0.
  Args &push(const void *data_ptr, std::uint32_t size);
  // A text literal would turn into a bool: push a std::string instead.
  Args &push(const char *) = delete;
  // The object's reference, as an integer.
  Args &push(const Object &object);
  Args &push_cue();
  Args &push_cue(const void *data_ptr, std::uint32_t size);

  // Each pop takes the element at the read position and advances. A pop
  // past the last element changes nothing (logged): the member or variable
  // keeps its value.
  void pop(Bool &member);
  void pop(Int64 &member);
  void pop(EnumMaster &member);
  void pop(Float64 &member);
  // Bytes that are empty leave the blob at its default.
  void pop(Blob &member);
  void pop(ObjectRefMaster &member);
  // Bytes that are empty fire an empty cue.
  void pop(Cue &member);
  void pop(bool &val);
  void pop(std::int64_t &val);
  void pop(double &val);
  // data_ptr points at the element's bytes (valid while the list lives), or
  // is null when it has none.
  void pop(const std::uint8_t *&data_ptr, std::uint32_t &size);
  void pop(std::string &val);

  // True when the list holds no element, whatever the read position.
  bool empty() const { return _elem_arr.empty(); }
  // Back to the first element.
  void end() { _read_pos = 0; }

  std::size_t size() const { return _elem_arr.size(); }
  std::size_t get_read_pos() const { return _read_pos; }

private:
  // The next element, or null past the end.
  const Elem *next(const char *op_name);

  std::vector<Elem> _elem_arr;
  std::size_t _read_pos = 0;
};

} // namespace kiv::vorl
