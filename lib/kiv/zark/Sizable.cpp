#include "kiv/zark/Sizable.h"

namespace kiv::zark {

Sizable::Sizable() : _size(*this, &Sizable::size_changed) {}

void Sizable::size_changed() { do_size_changed(); }

void Sizable::do_size_changed() {
  const kiv::zarw::Size size = _size.get_cur_value();
  // A negative extent lies on the other side of the origin.
  set_bounding_box(kiv::zarw::Rect(kiv::zarw::Point(), size).standardize(), kiv::zarw::Margin());
}

} // namespace kiv::zark
