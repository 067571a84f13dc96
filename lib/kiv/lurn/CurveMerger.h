#pragma once

#include "kiv/mem/mmgr/Map.h"
#include "kiv/mem/mmgr/MemMgrInterface.h"

namespace kiv::lurn {

class ActivePattern;
class ParamCurve;

// A stretch of an automation curve on the song timeline (a point when both
// ends are equal). The pointers are kept for the renderer, never followed
// here.
class CurvePart {
public:
  CurvePart() = default;
  CurvePart(const ParamCurve *curve_ptr, const ActivePattern *act_pat_ptr, double beg_ts, double end_ts,
            int priority)
      : _curve_ptr(curve_ptr), _act_pat_ptr(act_pat_ptr), _beg_ts(beg_ts), _end_ts(end_ts), _priority(priority) {}
  // other with new bounds.
  CurvePart(const CurvePart &other, double beg_ts, double end_ts) : CurvePart(other) { set_bounds(beg_ts, end_ts); }
  CurvePart(const CurvePart &other) = default;
  CurvePart &operator=(const CurvePart &other) = default;

  void set_bounds(double beg_ts, double end_ts) {
    _beg_ts = beg_ts;
    _end_ts = end_ts;
  }
  double get_beg_ts() const { return _beg_ts; }
  double get_end_ts() const { return _end_ts; }
  int get_priority() const { return _priority; }
  const ParamCurve *use_curve() const { return _curve_ptr; }
  const ActivePattern *use_act_pat() const { return _act_pat_ptr; }
  bool is_discrete() const { return _end_ts == _beg_ts; }

private:
  const ParamCurve *_curve_ptr = nullptr;       // not owned
  const ActivePattern *_act_pat_ptr = nullptr; // not owned
  double _beg_ts = 0;
  double _end_ts = 0;
  int _priority = 0;
};

// Merges the curve parts that automate one parameter in a block into parts
// that never overlap, ordered by start: the higher priority wins, and
// between equals the newer part. Its map lives in real-time memory; merging
// never throws for memory nor calls the heap (audio thread).
class CurveMerger {
public:
  // Beat positions closer than TOL count as one.
  static constexpr double TOL = 0.00001;

  class TsComp {
  public:
    static bool lt(double a, double b) { return b - TOL > a; }
    static bool le(double a, double b) { return b + TOL >= a; }
    bool operator()(double a, double b) const { return lt(a, b); }
  };

  explicit CurveMerger(kiv::mem::mmgr::MemMgrInterface &mem_mgr) : _part_map(&mem_mgr) {}
  CurveMerger(const CurveMerger &) = delete;
  CurveMerger &operator=(const CurveMerger &) = delete;
  virtual ~CurveMerger() = default;

  void clear();
  // False when real-time memory refused a cell: some piece of the new part
  // or of a part it cut was not stored, but no two parts overlap.
  bool merge_part(const CurvePart &part);
  // Store part under its begin, overwriting a part under the same key
  // (within TOL). False when memory is refused.
  bool add_part_no_check(const CurvePart &part);
  bool add_or_replace_point(const CurvePart &part) { return add_part_no_check(part); }
  bool add_or_replace_seg(const CurvePart &part) { return add_part_no_check(part); }

  void start() { _part_it = _part_map.begin(); }
  bool is_rem_elt() const { return _part_it != _part_map.end(); }
  void iterate() { ++_part_it; }
  const CurvePart &use_elt() const { return _part_it->second; }

  int get_nbr_parts() const { return _part_map.get_size(); }
  // Keys match begins and parts do not overlap (debugging aid).
  bool is_valid() const;

private:
  using PartMap = kiv::mem::mmgr::Map<double, CurvePart, TsComp>;

  bool merge_point(const CurvePart &part, PartMap::iterator first_it);
  bool merge_seg(const CurvePart &part, PartMap::iterator first_it);

  PartMap _part_map;
  PartMap::const_iterator _part_it;
};

} // namespace kiv::lurn
