#pragma once

#include "kiv/util/BigEndian.h"
#include "kiv/util/BinaryStreamInput.h"
#include "kiv/util/BinaryStreamOutputBase.h"

#include <cstdint>

namespace kiv::gesk {

// One part of a plug-in description, tagged by a four-character atom stored
// as a big-endian 32-bit value ('desc' is 0x64657363). A part reads and
// writes its own payload; the container (DescMain) frames it.
class DescInterface {
public:
  virtual ~DescInterface() = default;

  std::uint32_t atom() const { return do_atom(); }
  // The atom, then the payload.
  void write(kiv::util::BinaryStreamOutputBase &out) const;
  // Reads the payload: 0 or a negative code. The stream holds exactly the
  // part's payload.
  int read(kiv::util::BinaryStreamInput &in) { return do_read(in); }

  // A four-character atom as the 32-bit value it is stored as.
  static constexpr std::uint32_t make_atom(const char (&txt)[5]) {
    return kiv::util::BigEndian::read_uint32(txt);
  }

protected:
  virtual std::uint32_t do_atom() const = 0;
  virtual void do_write(kiv::util::BinaryStreamOutputBase &out) const = 0;
  virtual int do_read(kiv::util::BinaryStreamInput &in) = 0;
};

} // namespace kiv::gesk
