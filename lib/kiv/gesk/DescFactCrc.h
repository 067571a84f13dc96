#pragma once

#include "kiv/gesk/DescInterface.h"

#include <cstdint>

namespace kiv::gesk {

// Description part 'fcrc': an optional 32-bit checksum a factory reports, by
// which the engine tells whether its cached factory data is still valid.
// Payload: the checksum as a uint32 when present, nothing when absent.
class DescFactCrc : public DescInterface {
public:
  static constexpr std::uint32_t ATOM = make_atom("fcrc");

  void clear() {
    _crc = 0;
    _crc_flag = false;
  }
  void set_crc(std::uint32_t crc) {
    _crc = crc;
    _crc_flag = true;
  }
  bool has_crc() const { return _crc_flag; }
  // 0 when absent.
  std::uint32_t get_crc() const { return _crc; }

protected:
  std::uint32_t do_atom() const override { return ATOM; }
  void do_write(kiv::util::BinaryStreamOutputBase &out) const override;
  // Clears the part first: a payload without a full checksum leaves it absent
  // and gives -14497 ("DescFactCrc: Error while reading crc").
  int do_read(kiv::util::BinaryStreamInput &in) override;

private:
  std::uint32_t _crc = 0;
  bool _crc_flag = false;
};

} // namespace kiv::gesk
