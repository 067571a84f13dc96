#pragma once

#include "kiv/gesk/DescInterface.h"

#include <cstdint>
#include <vector>

namespace kiv::gesk {

// The binary description of a component: total size, 'desc', part count,
// then each registered part framed by its size (8 + payload) and atom. The
// parts are the caller's and must outlive the container. Reading fills the
// registered parts and skips the others; the data is untrusted: every
// failure is -14497, logged, and nothing is read outside the data.
class DescMain {
public:
  static constexpr std::uint32_t ATOM = DescInterface::make_atom("desc");

  virtual ~DescMain() = default;

  // Appends the part unless that very object is already registered.
  void add_desc_part(DescInterface &part);

  int conv_to_bin(std::vector<std::uint8_t> &data) const;
  // -14499 with len unchanged when len is smaller than the description; else
  // the bytes are copied and len is their count. -14478 for a null buffer
  // with room.
  int conv_to_bin(std::uint8_t *data, int &len) const;

  // A part must consume exactly its payload. A registered part whose atom
  // is absent keeps its content; a failure may leave parts partly filled.
  int conv_from_bin(const std::uint8_t *data, int len);
  int conv_from_bin(const std::vector<std::uint8_t> &data);

private:
  DescInterface *find(std::uint32_t atom) const;
  int read_parts(const std::uint8_t *data, int len);

  std::vector<DescInterface *> _desc_list;
};

} // namespace kiv::gesk
