#pragma once

// A pattern's automation curves by parameter location, in pattern beats
// (a note's curves shifted to its note-on), with or without swing.

#include "kiv/lurn/ParamCurve.h"
#include "kiv/lurn/SeqInfoParamLocation.h"
#include "kiv/lurn/TimeConv.h"

#include <cstdint>
#include <map>

namespace kiv::lurn {

class DataCoreDocInterface;

class SeqInfoMapParam {
public:
  using CurveMap = std::map<SeqInfoParamLocation, ParamCurve>;

  SeqInfoMapParam(DataCoreDocInterface &data_core, std::int32_t pat_id, std::int32_t plug_id);
  virtual ~SeqInfoMapParam() = default;
  SeqInfoMapParam(const SeqInfoMapParam &) = default;
  SeqInfoMapParam &operator=(const SeqInfoMapParam &) = delete;

  // Reads the latest version of the pattern.
  void update_pattern();
  void apply_swing(SwingResol resol, double pos, double bar_ref_beat, int denom);

  // The location must have a curve.
  const ParamCurve &use_curve(const SeqInfoParamLocation &loc) const { return _param_map.find(loc)->second; }
  ParamCurve &use_curve(const SeqInfoParamLocation &loc) { return _param_map.find(loc)->second; }
  // Null when the location has no curve.
  const ParamCurve *use_curve_tst(const SeqInfoParamLocation &loc) const;
  const CurveMap &use_map() const { return _param_map; }
  bool is_swinged() const { return _swing_flag; }

private:
  DataCoreDocInterface &_data_core;
  const std::int32_t _pat_id;
  const std::int32_t _plug_id;
  CurveMap _param_map;
  bool _swing_flag = false;
};

} // namespace kiv::lurn
