#include "kiv/gesk/DescUniqueId.h"

#include "kiv/smev/Err.h"

namespace kiv::gesk {

void DescUniqueId::set_id(const char *id) { _unique_id = (id == nullptr) ? "" : id; }

void DescUniqueId::do_write(kiv::util::BinaryStreamOutputBase &out) const { out.write(_unique_id); }

int DescUniqueId::do_read(kiv::util::BinaryStreamInput &in) {
  if (in.read(_unique_id, "DescUniqueId: Error while reading _unique_id") != 0) {
    return kiv::smev::Err_DATA_CORRUPTED;
  }
  return 0;
}

} // namespace kiv::gesk
