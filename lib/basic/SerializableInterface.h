#pragma once

#include <cstdint>

namespace basic {

// An object written to and read from a byte image (banks, programs, DSP
// states). Results are 0 on success, negative on failure.
//
// read_from_memory gets the image's length: an implementation reads nothing
// outside [ptr, ptr + len) and leaves the object unchanged when it refuses.
class SerializableInterface {
public:
  virtual ~SerializableInterface() = default;

  int read_from_memory(const std::uint8_t *ptr, std::int64_t len) { return do_read_from_memory(ptr, len); }
  // ptr holds at least get_object_size() bytes.
  int write_to_memory(std::uint8_t *ptr) const { return do_write_to_memory(ptr); }
  std::int32_t get_object_size() const { return do_get_object_size(); }

protected:
  virtual int do_read_from_memory(const std::uint8_t *ptr, std::int64_t len) = 0;
  virtual int do_write_to_memory(std::uint8_t *ptr) const = 0;
  virtual std::int32_t do_get_object_size() const = 0;
};

} // namespace basic
