#include "kiv/gesk/DescInterface.h"

namespace kiv::gesk {

void DescInterface::write(kiv::util::BinaryStreamOutputBase &out) const {
  out.write(do_atom());
  do_write(out);
}

} // namespace kiv::gesk
