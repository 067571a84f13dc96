#include "kiv/gesk/DescFactCrc.h"

#include "kiv/smev/Err.h"

namespace kiv::gesk {

void DescFactCrc::do_write(kiv::util::BinaryStreamOutputBase &out) const {
  if (_crc_flag) {
    out.write(_crc);
  }
}

int DescFactCrc::do_read(kiv::util::BinaryStreamInput &in) {
  clear();
  std::uint32_t crc = 0;
  if (in.read(crc, "DescFactCrc: Error while reading crc") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  set_crc(crc);
  return 0;
}

} // namespace kiv::gesk
