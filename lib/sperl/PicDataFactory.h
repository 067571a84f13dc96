#pragma once

#include <cstddef>
#include <cstdint>

namespace sperl {

class PicDataInterface;

// Turns "APIC" resources into picture data. Process-wide.
class PicDataFactory {
public:
  static PicDataFactory &get_instance();
  virtual ~PicDataFactory() = default;

  // A new object owned by the caller, or null for a missing or malformed
  // resource. The data points into the resource.
  virtual PicDataInterface *create(const char *name_0);
  // The same from bytes that outlive the result.
  static PicDataInterface *create_from_bytes(const std::uint8_t *data_ptr, std::size_t size);

protected:
  PicDataFactory() = default;
};

} // namespace sperl
