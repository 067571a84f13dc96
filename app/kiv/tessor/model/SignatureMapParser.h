#pragma once

#include "kiv/tessor/model/SignatureMap.h"

#include <cstdint>

namespace kiv::tessor::model {

// Walks a signature map beat by beat (a beat of the entry in force: 4 /
// denominator beats), telling the bar number and the beat within the bar
// for the bar and beat lines of the timeline. Keeps a reference to the map,
// which must outlive it and must not be empty.
class SignatureMapParser {
public:
  explicit SignatureMapParser(const SignatureMap &signature_map);
  virtual ~SignatureMapParser() = default;
  SignatureMapParser(const SignatureMapParser &) = delete;
  SignatureMapParser &operator=(const SignatureMapParser &) = delete;

  // Moves pos back to the last beat strictly before it (0 when pos is not
  // above 0), with its bar and beat current.
  void start(double &pos);
  // The next beat: the caller passes the last position plus get_advance.
  void advance(double pos);

  double get_advance() const { return _advance; }
  std::int32_t get_numerator() const { return _numerator; }
  std::int32_t get_denominator() const { return _denominator; }
  std::int32_t get_bar_beat_phase() const { return _beat_phase; }
  // Counted from 1, as drawn.
  std::int32_t get_display_bar_nbr() const { return _bar_nbr + 1; }
  std::int32_t get_display_bar_beat_phase() const { return _beat_phase + 1; }

private:
  void take_entry();
  // Moves to the next entries that pos has reached, then works out the
  // beat at pos.
  void update(double pos);

  const SignatureMap::InfoMap &_info_map;
  SignatureMap::InfoMap::const_iterator _it;
  SignatureMap::InfoMap::const_iterator _it_next;
  double _bar_pos = 0.0;
  std::int32_t _numerator = 4;
  std::int32_t _denominator = 4;
  std::int32_t _bar_nbr = -1;
  std::int32_t _beat_phase = 0;
  double _advance = 1.0;
};

} // namespace kiv::tessor::model
