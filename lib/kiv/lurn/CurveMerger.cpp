#include "kiv/lurn/CurveMerger.h"

#include <cmath>
#include <iterator>

namespace kiv::lurn {

void CurveMerger::clear() {
  _part_map.clear();
  _part_it = _part_map.end();
}

bool CurveMerger::add_part_no_check(const CurvePart &part) {
  _part_it = _part_map.end();
  return _part_map.try_insert({part.get_beg_ts(), part}) != _part_map.end();
}

bool CurveMerger::merge_part(const CurvePart &part) {
  _part_it = _part_map.end();
  // The part with the greatest key not more than TOL above the new begin.
  auto first_it = _part_map.floor(part.get_beg_ts());
  if (part.is_discrete()) {
    return merge_point(part, first_it);
  }
  return merge_seg(part, first_it);
}

bool CurveMerger::merge_point(const CurvePart &part, PartMap::iterator first_it) {
  const double nb = part.get_beg_ts();
  if (first_it != _part_map.end()) {
    const CurvePart &f = first_it->second;
    if (f.is_discrete()) {
      if (f.get_beg_ts() == nb && f.get_priority() - part.get_priority() > TOL) {
        return true;
      }
    } else if (nb < f.get_end_ts() - TOL) {
      return true; // inside a segment
    }
  }
  return add_part_no_check(part);
}

bool CurveMerger::merge_seg(const CurvePart &part, PartMap::iterator first_it) {
  const double nb = part.get_beg_ts();
  const double ne = part.get_end_ts();
  const int np = part.get_priority();
  bool ok_flag = true;
  double rest = nb;
  double pos = nb;
  auto f_it = first_it;
  auto it = (first_it != _part_map.end()) ? first_it : _part_map.begin();
  bool go_on = true;
  while (go_on && it != _part_map.end()) {
    CurvePart &e_part = it->second;
    const double b = e_part.get_beg_ts();
    const double e = e_part.get_end_ts();
    if (e < pos - TOL) {
      ++it;
    } else if (b + TOL >= ne) {
      break;
    } else if (e_part.get_priority() > np && !e_part.is_discrete()) {
      // The stored part wins its range; the new one fills around it.
      if (pos < b - TOL) {
        ok_flag &= _part_map.try_insert({rest, CurvePart(part, rest, b)}) != _part_map.end();
      }
      rest = e;
      pos = e;
      ++it;
      if (it != _part_map.end() && std::abs(it->second.get_beg_ts() - e) < TOL) {
        f_it = it;
      }
    } else if (pos - TOL <= b) {
      if (e - TOL <= ne) {
        pos = e;
        if (it == f_it) {
          ++it; // overwritten by the final piece under the same key
        } else {
          it = _part_map.erase(it);
        }
      } else {
        // Runs past the new end: only its head is lost.
        it->first = ne;
        e_part.set_bounds(ne, e);
        pos = ne;
      }
    } else {
      // The new part starts inside this one.
      e_part.set_bounds(b, pos);
      if (ne < e - TOL) {
        ok_flag &= _part_map.try_insert({ne, CurvePart(e_part, ne, e)}) != _part_map.end();
        go_on = false;
      } else {
        ++it;
      }
    }
    if (ne <= pos + TOL) {
      go_on = false;
    }
  }
  if (rest < ne - TOL) {
    ok_flag &= _part_map.try_insert({rest, CurvePart(part, rest, ne)}) != _part_map.end();
  }
  return ok_flag;
}

bool CurveMerger::is_valid() const {
  bool first_flag = true;
  double prev_end = 0;
  for (auto it = _part_map.begin(); it != _part_map.end(); ++it) {
    if (it->first != it->second.get_beg_ts()) {
      return false;
    }
    if (!first_flag && it->second.get_beg_ts() < prev_end - TOL) {
      return false;
    }
    first_flag = false;
    prev_end = it->second.get_end_ts();
  }
  return true;
}

} // namespace kiv::lurn
