#pragma once

namespace kiv::tessor::genlib::swirlo {

// The waveform of the voices' delay sweep.
enum SwirloWfType {
  SwirloWfType_SINE = 0,
  SwirloWfType_TRI,       // a triangle whose turning point the shape moves
  SwirloWfType_RAMP_UP,
  SwirloWfType_RAMP_DOWN,
  SwirloWfType_RND,       // a sine with random phase detours
  SwirloWfType_NBR_ELT
};

} // namespace kiv::tessor::genlib::swirlo
