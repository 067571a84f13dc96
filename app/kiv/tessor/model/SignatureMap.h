#pragma once

#include "kiv/tessor/model/Signature.h"
#include "kiv/vorl/object/Collection.h"

#include <cstdint>
#include <map>

namespace kiv::tessor::model {

// The project's time signatures as a table from position (beats) to
// signature and bar number, every entry on a bar line: where a change falls
// inside a bar, a shadow entry closes that bar. Built for each use; read by
// the grid walker (SigMap) and the engine's time-signature list.
class SignatureMap {
public:
  struct Info {
    std::int64_t _numerator = 4;
    std::int64_t _denominator = 4;
    std::int64_t _bar_num = 0; // bar starting here, counted from 0
    bool _shadow_flag = false; // closes an incomplete bar
  };
  using InfoMap = std::map<double, Info>;

  // Bounds a shadow denominator: a remainder that is still no whole number
  // of such notes is no dyadic fraction of a beat, and its count is rounded
  // (at least 1).
  static constexpr std::int64_t MAX_SHADOW_DENOMINATOR = 1024;

  SignatureMap() = default;
  virtual ~SignatureMap() = default;

  // Rebuilds from the collection, in its order, leaving out signatures the
  // observed change removes and those outside Signature::is_valid (a peer
  // may send them).
  void set(const kiv::vorl::Collection<Signature> &signature_coll);
  // A single 4/4 at 0: the grid where the project has no usable signature.
  void set_default();
  bool empty() const { return _info_map.empty(); }
  const InfoMap &use_info_map() const { return _info_map; }

private:
  InfoMap _info_map;
};

} // namespace kiv::tessor::model
