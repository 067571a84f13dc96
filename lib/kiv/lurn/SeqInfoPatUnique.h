#pragma once

// A swing replica of a pattern: its activity and curves with swing applied
// for one bar grid (bar reference, signature denominator). Never changed
// once published: a new state gets a new replica.

#include "kiv/lurn/SeqInfoActivity.h"
#include "kiv/lurn/SeqInfoMapParam.h"

#include <cstdint>

namespace kiv::lurn {

class DataCoreDocInterface;

class SeqInfoPatUnique {
public:
  SeqInfoPatUnique(const SeqInfoActivity &activity, const SeqInfoMapParam &param_map)
      : _activity(activity), _param_map(param_map) {}
  // An empty activity; the curves read from the document.
  SeqInfoPatUnique(std::int32_t pat_id, std::int32_t plug_id, DataCoreDocInterface &data_core)
      : _param_map(data_core, pat_id, plug_id) {
    _param_map.update_pattern();
  }
  SeqInfoPatUnique(const SeqInfoPatUnique &) = default;
  SeqInfoPatUnique &operator=(const SeqInfoPatUnique &) = delete;
  virtual ~SeqInfoPatUnique() = default;

  SeqInfoActivity _activity;
  SeqInfoMapParam _param_map;
};

} // namespace kiv::lurn
