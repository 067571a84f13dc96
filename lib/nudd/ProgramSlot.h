#pragma once

// Program record (all integers big-endian):
//
//   offset          size  field
//   0               4     flags (int32), kept, meaning left to the plug-in
//   4               2     name field size h (int16); written as 64
//   6               2     number of floats n (int16, 0..32767)
//   8               4     number of extra bytes m (int32)
//   12              h     name, NUL-terminated (at most 63 characters)
//   12 + h          4 n   normalised parameter values, IEEE 754 single
//   12 + h + 4 n    m     extra bytes as stored
//
// Record size = 12 + h + 4 n + m (76 + 4 n + m as written).

#include "basic/Array.h"
#include "basic/SerializableInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nudd {

// One complete setting of a plug-in: a name, the normalised value of every
// parameter and opaque extra bytes.
class ProgramSlot : public basic::SerializableInterface {
public:
  static constexpr int NAME_LEN = 64; // name field, NUL included
  static constexpr int HEADER_SIZE = 12;

  enum Err : int {
    Err_BAD_RECORD = -1, // short, lying or non-numeric record
  };

  ProgramSlot();
  ProgramSlot(const ProgramSlot &other);
  ProgramSlot(ProgramSlot &&other) noexcept;
  // Copies values, extra bytes and name; the target keeps its flags.
  ProgramSlot &operator=(const ProgramSlot &other);
  ProgramSlot &operator=(ProgramSlot &&other) noexcept;
  ~ProgramSlot() override = default;

  // Cut to 63 characters.
  void set_name(const char *name);
  void set_name(const std::string &name) { set_name(name.c_str()); }
  const char *get_name() const { return _name.data(); }
  void set_flags(std::int32_t flags) { _flags = flags; }
  std::int32_t get_flags() const { return _flags; }

  long get_nbr_param() const { return static_cast<long>(_param_arr.size()); }
  // New values are 0.
  void set_nbr_param(long n);
  void reserve_nbr_param(long n);
  float get_param(long index) const { return _param_arr[static_cast<size_t>(index)]; }
  void set_param(long index, float val) { _param_arr[static_cast<size_t>(index)] = val; }
  float *use_param_buf() { return _param_arr.data(); }
  const float *use_param_buf() const { return _param_arr.data(); }

  long get_extra_byte_size() const { return static_cast<long>(_extra_arr.size()); }
  // New bytes are 0.
  void set_extra_byte_size(long m);
  void reserve_extra_byte_size(long m);
  void set_extra_byte(long index, std::uint8_t b) { _extra_arr[static_cast<size_t>(index)] = b; }
  std::uint8_t get_extra_byte(long index) const { return _extra_arr[static_cast<size_t>(index)]; }
  std::uint8_t *use_extra_byte_buf() { return _extra_arr.data(); }
  // nullptr when there are no extra bytes.
  const std::uint8_t *use_extra_byte_buf() const { return _extra_arr.empty() ? nullptr : _extra_arr.data(); }

  // 76 + 4 n + m; -1 when n or m do not fit the record.
  static std::int32_t get_object_size_from_param(long n, long m);

protected:
  // Refuses (Err_BAD_RECORD, nothing changed) a record whose fields do not
  // fit the len bytes, negative counts, or a NaN value; values are clamped
  // to [0, 1].
  int do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) override;
  // Err_BAD_RECORD when the program cannot be written as a record.
  int do_write_to_memory(std::uint8_t *ptr) const override;
  std::int32_t do_get_object_size() const override;

private:
  std::vector<float> _param_arr;
  std::vector<std::uint8_t> _extra_arr;
  basic::Array<char, NAME_LEN> _name;
  std::int32_t _flags = 0;
};

} // namespace nudd
