#pragma once

// Host time information. The caller sets tempo_flag to ask for the tempo; the
// host view clears it when the host's tempo is not valid.

namespace nudd {

class TimeInfo {
public:
  TimeInfo() = default;
  void clear() {
    _unavailable_flag = false;
    _tempo_flag = false;
  }

  double _tempo = 0;              // beats per minute
  bool _unavailable_flag = false; // the host gave no time information
  bool _tempo_flag = false;
};

} // namespace nudd
