#include "kiv/lurn/ParamCurve.h"

namespace kiv::lurn {

int ParamCurve::add_point(const ParamPoint &point) { return _point_list.add_or_replace_elt(point); }

void ParamCurve::remove_point(int index) {
  _point_list.remove_elt(index);
}

void ParamCurve::clear() {
  _point_list.clear();
}

bool ParamCurve::has_ramps() const {
  const int nbr = get_nbr_points();
  for (int i = 0; i < nbr; ++i) {
    if (_point_list.use_elt(i).get_type() != ParamPoint::Type_BREAK) {
      return true;
    }
  }
  return false;
}

} // namespace kiv::lurn
