#include "kiv/lurn/ParamCurve.h"

namespace kiv::lurn {

int ParamCurve::add_point(const ParamPoint &point) {
  const int index = _point_list.find_elt_just_after(point.get_timestamp());
  if (index > 0) {
    ParamPoint &prev = _point_list.use_elt(index - 1);
    if (prev.get_timestamp() == point.get_timestamp()) {
      prev = point;
      return index - 1;
    }
  }
  return _point_list.add_elt(point);
}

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
