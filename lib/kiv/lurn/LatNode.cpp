#include "kiv/lurn/LatNode.h"

namespace kiv::lurn {

void LatNode::set_timestamp(long timestamp) {
  _timestamp = timestamp;
  _timestamp_flag = true;
}

void LatNode::set_nbr_cnx(kiv::dsp::PinDir dir, int nbr_cnx) {
  _end_list[dir].assign(static_cast<std::size_t>(nbr_cnx), -1);
}

bool LatNode::is_pure(kiv::dsp::PinDir dir) const {
  return _end_list[1 - dir].empty();
}

} // namespace kiv::lurn
