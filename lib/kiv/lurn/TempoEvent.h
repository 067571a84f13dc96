#pragma once

namespace kiv::lurn {

// A tempo change: from _timestamp (beats) on, the song runs at _tempo beats
// per minute.
class TempoEvent {
public:
  TempoEvent() = default;
  TempoEvent(double timestamp, double tempo) : _timestamp(timestamp), _tempo(tempo) {}
  virtual ~TempoEvent() = default;
  TempoEvent(const TempoEvent &) = default;
  TempoEvent &operator=(const TempoEvent &) = default;

  // The timestamp is not checked.
  bool is_valid() const { return _tempo > 0; }
  void set_data(double timestamp, double tempo) {
    _timestamp = timestamp;
    _tempo = tempo;
  }
  double get_timestamp() const { return _timestamp; }
  double get_tempo() const { return _tempo; }

  bool operator==(const TempoEvent &other) const {
    return _timestamp == other._timestamp && _tempo == other._tempo;
  }
  bool operator!=(const TempoEvent &other) const { return !(*this == other); }

private:
  double _timestamp = -1;
  double _tempo = -1;
};

} // namespace kiv::lurn
