#pragma once

namespace kiv::fesk {

// How far PortAudio (in the core) or a stream (in an engine) has been brought.
enum PortaudioState : int {
  PortaudioState_DEAD = 0,
  PortaudioState_INITIALISED = 1,
  PortaudioState_OPEN = 2,    // stream open, not running
  PortaudioState_STARTED = 3, // stream running
  PortaudioState_NBR_ELT = 4
};

} // namespace kiv::fesk
