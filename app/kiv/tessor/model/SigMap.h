#pragma once

#include "kiv/tessor/model/SignatureMap.h"

#include <cstdint>

namespace kiv::tessor::model {

// Walks a signature map on a grid chosen for the zoom: sixteenths, beats or
// whole bars doubled, so that two grid lines are at least the smallest
// spacing apart; a step never passes a signature change. Keeps a reference
// to the map, which must outlive it and must not be empty.
class SigMap {
public:
  // beat_width and min_spacing in pixels.
  SigMap(const SignatureMap &signature_map, float beat_width, double min_spacing);
  virtual ~SigMap() = default;
  SigMap(const SigMap &) = delete;
  SigMap &operator=(const SigMap &) = delete;

  // The last grid position below start (0 when start is not above 0); the
  // walk ends past end.
  double init(double start, double end);
  double next();
  bool is_end() const { return _cur_beat > _beat_end; }

  // Bar, beat and sixteenths into the beat of the current position, worked
  // out when asked: the snap walks without them.
  std::int32_t get_sig_bar() const;
  std::int32_t get_sig_beat() const;
  std::int32_t get_sig_rem() const;
  std::int32_t get_sig_num() const { return static_cast<std::int32_t>(_it->second._numerator); }
  std::int32_t get_sig_denom() const { return static_cast<std::int32_t>(_it->second._denominator); }

private:
  void update_values();
  void update();

  const SignatureMap::InfoMap &_info_map;
  float _beat_width;
  double _min_advance;
  double _cur_beat = 0.0;
  double _beat_end = 0.0;
  SignatureMap::InfoMap::const_iterator _it;
  SignatureMap::InfoMap::const_iterator _it_next;
  double _advance = 0.25;
  std::int32_t _it_bar_nbr = 0;
};

} // namespace kiv::tessor::model
