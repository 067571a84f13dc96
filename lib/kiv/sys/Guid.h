#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kiv::sys {

// A 16-byte globally unique identifier, stored in the order of its text form
// (bytes 0-3 are the first eight digits, most significant first; RFC 4122
// layout). Samples, documents and shared objects are named by it, usually
// printed as 32 lower-case hexadecimal digits. A plain value.
class Guid {
public:
  static constexpr int NUM_BYTES = 16;
  using GuidArray = std::array<std::uint8_t, NUM_BYTES>;

  // All zeros.
  Guid() = default;
  Guid(const Guid &other) = default;
  Guid &operator=(const Guid &other) = default;
  explicit Guid(const GuidArray &bytes);
  virtual ~Guid() = default;

  // A new random (version 4) identifier from the kernel's generator.
  void generate();

  const GuidArray &use_bytes() const { return _guid_array; }
  void get_bytes(GuidArray &out) const { out = _guid_array; }

  // 32 digits, or 8-4-4-4-12 with hyphens; no braces.
  std::string to_string(bool upper_case, bool hyphens) const;
  // Reads what to_string writes: hyphens are skipped, every other character
  // starts a pair of hexadecimal digits. At most 16 bytes are filled from the
  // first; the others keep their value. Not validated: other characters give
  // meaningless bytes, and a lone last character fills nothing.
  void from_string(const std::string &text);

  bool operator==(const Guid &other) const { return _guid_array == other._guid_array; }
  bool operator!=(const Guid &other) const { return _guid_array != other._guid_array; }
  // The first differing byte decides, as an unsigned value.
  bool operator<(const Guid &other) const { return _guid_array < other._guid_array; }

protected:
  void set_bytes(const GuidArray &in) { _guid_array = in; }

private:
  GuidArray _guid_array{};
};

} // namespace kiv::sys
